// Replay scripts: good lines become events, bad lines become error lines naming the line.
#include "runtime/headless/Script.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace rt;

namespace {

Script parse(const std::string& text)
{
    std::istringstream in(text);
    return parseScript(in);
}

TEST(Script, ReadsEveryCommand)
{
    const Script s = parse("# a comment\n\n"
                           "screen 800 600\n"
                           "answer no yes\nanswer ok\n"
                           "roll 0.5 0\n"
                           "at 10 key 13\n"
                           "at 10 down 38 1\n"
                           "at 20 up 38\n"
                           "at 30 click 1500 2000.5 2\n"
                           "at 40 press Continua\n"
                           "at 50 choose Fran\xc3\xa7" "ais  \n"
                           "at 60 dump But.I(8)\n"
                           "at 70 snap out.png\n"
                           "end 5000\n");
    EXPECT_TRUE(s.errors.empty());
    EXPECT_EQ(s.screenWidthPx, 800);
    EXPECT_EQ(s.screenHeightPx, 600);
    EXPECT_EQ(s.answers, (std::deque<int>{7, 6, 1}));
    EXPECT_EQ(s.rolls, (std::deque<double>{0.5, 0}));
    ASSERT_EQ(s.events.size(), 8u);
    EXPECT_EQ(s.events[1].shift, 1);
    EXPECT_EQ(s.events[3].code, 2);
    EXPECT_FLOAT_EQ(s.events[3].y, 2000.5f);
    EXPECT_EQ(s.events[5].text, "Fran\xc3\xa7" "ais");
    EXPECT_EQ(s.events[6].text, "But.I(8)");
    EXPECT_EQ(s.end, 5000);
}

TEST(Script, BadLinesAreNamedAndSkipped)
{
    struct Case {
        const char* line;
        const char* why;
    };
    const Case cases[] = {
        {"jump 10", "unknown command"},
        {"at ten key 13", "at needs a time"},
        {"at 10 kick 13", "unknown event"},
        {"at 10 key", "key needs CODE"},
        {"at 10 key 13 x", "bad key code"},
        {"at 10 click 5", "click needs X Y"},
        {"at 10 click 5 5 3", "bad click"},
        {"at 10 press", "press needs a name"},
        {"answer maybe", "answer takes"},
        {"roll 1.0", "roll takes"},
        {"screen 800", "screen needs"},
        {"end", "end needs"},
        {"at -5 key 13", "at needs a time"},
    };
    for (const Case& c : cases) {
        const Script s = parse(std::string("at 1 key 13\n") + c.line + "\n");
        ASSERT_EQ(s.errors.size(), 1u) << c.line;
        EXPECT_EQ(s.errors[0].rfind("line 2: ", 0), 0u) << s.errors[0];
        EXPECT_NE(s.errors[0].find(c.why), std::string::npos) << s.errors[0];
        EXPECT_EQ(s.events.size(), 1u) << c.line;
    }
}

TEST(Script, TimesMustNotGoBackAndScreenComesFirst)
{
    const Script s = parse("at 100 key 13\nat 50 key 13\nscreen 640 480\n");
    ASSERT_EQ(s.errors.size(), 2u);
    EXPECT_NE(s.errors[0].find("line 2"), std::string::npos);
    EXPECT_NE(s.errors[1].find("line 3"), std::string::npos);
    EXPECT_EQ(s.screenHeightPx, 768);
}

} // namespace
