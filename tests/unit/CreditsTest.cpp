// SPDX-License-Identifier: GPL-3.0-or-later
// The credits roll, run from its hand-over: 620 ticks to its end, keys that wait for the end,
// Esc answered No before and after it, and a text whose every line fits the box.
#include "Harness.h"

#include "lang/Lingue.h"
#include "scenes/Credits.h"

#include <gtest/gtest.h>

#include <set>

using namespace rt;

namespace {

constexpr const char* kStart = "0 load Credits\n0 music SndCredits\n0 show Credits\n";
constexpr const char* kEsc = "msgbox flags=36 title=\"Are you Sure?\" prompt=\"Exit?\"";

struct Case {
    const char* name;
    const char* script;
    std::string trace;  // after the three opening lines
};

TEST(Credits, RollsFor620TicksAndThenTheFirstKeyEndsTheGame)
{
    const std::string esc = kEsc;
    const Case cases[] = {
        {"the roll's last tick comes at 31000 and leaves the text at -9840",
         "at 30999 dump Credits.Scorre\nat 30999 dump Credits.Moves\n"
         "at 31001 dump Credits.Scorre\nat 31001 dump Credits.Tobi\nat 31001 dump Credits.Moves\n"
         "at 60000 dump Credits.Scorre\nend 60001\n",
         "30999 dump Credits.Scorre left=120 top=-9816 width=7935 height=13095 visible=1\n"
         "30999 dump Credits.Moves enabled=1 interval=50\n"
         "31001 dump Credits.Scorre left=120 top=-9840 width=7935 height=13095 visible=1\n"
         "31001 dump Credits.Tobi left=3840 top=-9360 width=485 height=470 picture=credits_tobi\n"
         "31001 dump Credits.Moves enabled=0 interval=50\n"
         "60000 dump Credits.Scorre left=120 top=-9840 width=7935 height=13095 visible=1\n"
         "60001 end\n"},
        // A key in the same moment as the last tick is taken first: the roll is still on.
        {"a key while rolling does nothing, the same key after the end quits",
         "at 100 key 65\nat 15000 key 65\nat 31000 key 65\nat 31001 key 65\nend 40000\n",
         "31001 quit\n"},
        {"the key's release alone does nothing",
         "at 31001 up 65\nat 31002 down 32\nend 40000\n",
         "31002 quit\n"},
        {"Esc answered No while rolling: the roll goes on; after the end, Esc answered No quits",
         "answer no no\nat 15000 key 27\nat 20001 dump Credits.Scorre\nat 31001 key 27\nend 40000\n",
         "15000 " + esc + " -> 7\n"
         "20001 dump Credits.Scorre left=120 top=-4560 width=7935 height=13095 visible=1\n"
         "31001 " + esc + " -> 7\n31001 quit\n"},
        {"Esc answered Yes while rolling quits at once",
         "answer yes\nat 15000 key 27\nend 40000\n",
         "15000 " + esc + " -> 6\n15000 quit\n"},
    };
    for (const Case& c : cases) {
        Harness h(c.script);
        EXPECT_EQ(h.run([&] { h.runtime.module<Lingue>().GoToCredits(); }), 0) << c.name;
        EXPECT_EQ(h.text(), kStart + c.trace) << c.name;
    }
}

// 44 lines, each ended by CR LF; the fixed ones where they belong; every line short enough
// for the box (Courier 15 pt: 12 pixels a character, 529 pixels less the margins), since a
// wrapped line would push the end of the text out of view.
TEST(Credits, TheTextHas44LinesThatFitTheBox)
{
    Harness h("");
    std::string text;
    h.run([&] {
        text = h.runtime.scene<Credits>().Scorre.text;
        h.runtime.quit();
    });
    std::vector<std::string> lines;
    for (std::size_t from = 0, crlf; (crlf = text.find("\r\n", from)) != std::string::npos; from = crlf + 2)
        lines.push_back(text.substr(from, crlf - from));
    ASSERT_EQ(lines.size(), 44u);
    EXPECT_TRUE(text.ends_with("\r\n"));
    const std::map<int, std::string> fixed = {
        {1, "Tobi Game"}, {6, "Creatore:"}, {16, "Ideatore:"}, {24, "Disegni:"}, {26, "Generatore: Paint"},
        {27, "Altre fonti: Internet"}, {34, ""}, {38, "  "}, {41, ""}, {43, ".:Fine:."}};
    const std::map<int, std::string> starts = {{8, "Nome: "}, {9, "E-Mail: "}, {10, "Web URL: "}, {11, "Descrizione: "},
                                               {18, "Nome: "}, {19, "E-Mail: "}, {20, "Web URL: "}, {21, "Descrizione: "},
                                               {33, "Generator: "}};
    const std::set<int> blank = {2, 3, 4, 5, 7, 15, 17, 23, 25, 28, 30, 32, 35, 36, 37, 39, 40, 42, 44};
    for (int n = 1; n <= 44; ++n) {
        const std::string& line = lines[std::size_t(n - 1)];
        EXPECT_LE(line.size(), 43u) << "line " << n;
        if (auto f = fixed.find(n); f != fixed.end()) {
            EXPECT_EQ(line, f->second) << "line " << n;
        } else if (auto s = starts.find(n); s != starts.end()) {
            EXPECT_TRUE(line.starts_with(s->second) && line.size() > s->second.size()) << "line " << n << ": " << line;
        } else if (blank.contains(n)) {
            EXPECT_EQ(line, " ") << "line " << n;
        }
    }
    EXPECT_TRUE(lines[9].ends_with(" ")) << "line 10 keeps its trailing space";
    EXPECT_TRUE(lines[28].ends_with(" ") && lines[28].size() > 1) << "line 29: a heading with a trailing space";
    EXPECT_GT(lines[30].size(), 1u) << "line 31: the rights notice";
    // The heading and the notice name the game's licence, as LICENSE and debian/copyright do.
    EXPECT_NE(lines[28].find("GPL-3.0-or-later"), std::string::npos) << lines[28];
    EXPECT_NE(lines[30].find("GPL"), std::string::npos) << lines[30];
    EXPECT_EQ(text.find("All rights reserved"), std::string::npos);
}

} // namespace
