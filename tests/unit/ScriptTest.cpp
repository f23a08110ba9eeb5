// SPDX-License-Identifier: GPL-3.0-or-later
// Replay scripts: good lines become events, bad lines become error lines naming the line.
#include "runtime/headless/Script.h"

#include "runtime/headless/HeadlessBackend.h"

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
    // One line of each command, with a comment line and a blank line that add nothing: the eight
    // at lines become eight events in order, while screen, start, answer, roll and end fill fields
    // of the Script instead.
    const Script s = parse("# a comment\n\n"
                           "screen 800 600\n"
                           "start But Fran\xc3\xa7" "ais\n"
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
    // The words of both answer lines go into one queue in the order written, so no, yes and ok
    // come out as 7, 6 and 1.
    EXPECT_EQ(s.answers, (std::deque<int>{7, 6, 1}));
    EXPECT_EQ(s.rolls, (std::deque<double>{0.5, 0}));
    ASSERT_EQ(s.events.size(), 8u);
    // Index 1 is the down line, whose optional last number is read as its shift.
    EXPECT_EQ(s.events[1].shift, 1);
    // Index 3 is the click; its third number lands in code, and its Y keeps the fraction .5 as a
    // float.
    EXPECT_EQ(s.events[3].code, 2);
    EXPECT_FLOAT_EQ(s.events[3].y, 2000.5f);
    // Index 5 is the choose line; the two blanks after the name are not part of its text.
    EXPECT_EQ(s.events[5].text, "Fran\xc3\xa7" "ais");
    EXPECT_EQ(s.events[6].text, "But.I(8)");
    EXPECT_EQ(s.end, 5000);
    ASSERT_TRUE(s.start);
    EXPECT_EQ(s.start->scene, "But");
    EXPECT_EQ(s.start->language, "Fran\xc3\xa7" "ais");
    // A start line without a language is given English.
    EXPECT_EQ(parse("start Credits\n").start->language, "English");
}

TEST(Script, BadLinesAreNamedAndSkipped)
{
    struct Case {
        const char* line;
        const char* why;
    };
    // Each line must give exactly one error containing the reason quoted here; matching on a part
    // of the text lets one reason cover the longer wordings, so 2147483649, one past the highest
    // time, and 1e16 both fit "at needs a time". The start case fails only because the good at
    // line put in front of every case comes first.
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
        // Numbers out of bounds: past 2^31 ms, too large for any type, not finite, or not numbers.
        {"at 2147483649 key 13", "at needs a time from 0 to 2147483648"},
        {"at 1e16 key 13", "at needs a time"},
        {"at 1e308 key 13", "at needs a time"},
        {"at 9223372036854775808 key 13", "at needs a time"},
        {"at inf key 13", "at needs a time"},
        {"at nan key 13", "at needs a time"},
        {"at 0x10 key 13", "at needs a time"},
        {"end 1e16", "end needs a time from 0 to 2147483648"},
        {"end 1e400", "end needs a time"},
        {"at 10 key 13.0", "bad key code"},
        {"at 10 key 65536", "bad key code"},
        {"at 10 key 13 8", "bad key code or shift"},
        {"at 10 key 4294967309", "bad key code"},
        {"at 10 click 1e16 5", "bad click"},
        {"at 10 click 5 -1000001", "bad click"},
        {"at 10 click 5 5 -1", "bad click"},
        {"screen 800 9223372036854775808", "screen needs"},
        {"roll 1e-400x", "roll takes"},
        {"start", "start needs a scene"},
        {"start But English now", "start needs a scene"},
        {"start But", "start must come before the first at"},
        {"at 10 click 5 5 1 8", "bad click shift"},
        {"at 10 click 5 5 1 2 3", "click needs X Y"},
        {"at 10 answer", "answer takes one of"},
        {"at 10 answer yes no", "answer takes one of"},
        {"at 10 answer maybe", "answer takes one of"},
        {"at 10 close Maison now", "close takes at most a scene"},
    };
    for (const Case& c : cases) {
        const Script s = parse(std::string("at 1 key 13\n") + c.line + "\n");
        ASSERT_EQ(s.errors.size(), 1u) << c.line;
        EXPECT_EQ(s.errors[0].rfind("line 2: ", 0), 0u) << s.errors[0];
        EXPECT_NE(s.errors[0].find(c.why), std::string::npos) << s.errors[0];
        EXPECT_EQ(s.events.size(), 1u) << c.line;
    }
}

// What a recorded session adds: a click's shift state, a box answered at its time, a window
// closed from outside.
TEST(Script, ReadsTheRecordersCommands)
{
    // A click may carry a fourth number, its shift. An answer written with at becomes an Answer
    // event at its fractional time instead of joining the answers queue, and close takes an
    // optional scene name that is empty when left out.
    const Script s = parse("at 10 click 1500 2000 1 3\nat 20.125 answer no\nat 30 close Maison\nat 40 close\n");
    EXPECT_TRUE(s.errors.empty());
    ASSERT_EQ(s.events.size(), 4u);
    EXPECT_EQ(s.events[0].shift, 3);
    EXPECT_EQ(s.events[1].kind, ScriptEvent::Kind::Answer);
    EXPECT_EQ(s.events[1].code, 7);
    EXPECT_EQ(s.events[1].at, 20.125);
    EXPECT_EQ(s.events[2].text, "Maison");
    EXPECT_EQ(s.events[3].kind, ScriptEvent::Kind::Close);
    EXPECT_EQ(s.events[3].text, "");
    EXPECT_TRUE(s.answers.empty());
}

// What the real clock decided, and a session cut with a platform box open.
TEST(Script, ReadsTheClocksMovesAndACutWithABoxOpen)
{
    // The lengths of every hold line go into one queue in order. A wake records its target as toMs
    // and may wake at its own at time, as at 310.5. The unanswered line both ends the script at
    // 400.125 and marks it cut with a box open.
    const Script s = parse("hold 150.25 0\nat 10 wake 310.5\nhold 2\nat 310.5 wake 310.5\nunanswered 400.125\n");
    EXPECT_TRUE(s.errors.empty());
    EXPECT_EQ(s.holds, (std::deque<double>{150.25, 0, 2}));
    ASSERT_EQ(s.events.size(), 2u);
    EXPECT_EQ(s.events[0].kind, ScriptEvent::Kind::Wake);
    EXPECT_EQ(s.events[0].at, 10);
    EXPECT_EQ(s.events[0].toMs, 310.5);
    EXPECT_EQ(s.end, 400.125);
    EXPECT_TRUE(s.cut && s.endsInBox);
    // With two closing lines the last one decides: cut after unanswered keeps the cut but not the
    // open box, and end after cut leaves no cut at all.
    const Script cut = parse("unanswered 5\ncut 6\n");
    EXPECT_TRUE(cut.cut && !cut.endsInBox) << "the last closing line counts";
    EXPECT_EQ(cut.end, 6);
    EXPECT_FALSE(parse("cut 5\nend 6\n").cut);

    // A wake before its own at time, a negative, missing or non-numeric hold, and closing lines
    // without exactly one time are each named once and leave neither events nor holds behind.
    const struct {
        const char* line;
        const char* why;
    } bad[] = {
        {"at 10 wake 9", "wake takes the time"},
        {"at 10 wake", "wake takes the time"},
        {"at 10 wake 20 30", "wake takes the time"},
        {"hold -1", "hold takes lengths"},
        {"hold", "hold takes lengths"},
        {"hold 5 x", "hold takes lengths"},
        {"unanswered", "unanswered needs a time"},
        {"cut 5 6", "cut needs a time"},
    };
    for (const auto& c : bad) {
        const Script b = parse(std::string(c.line) + "\n");
        ASSERT_EQ(b.errors.size(), 1u) << c.line;
        EXPECT_NE(b.errors[0].find(c.why), std::string::npos) << b.errors[0];
        EXPECT_TRUE(b.events.empty() && b.holds.empty()) << c.line;
    }
}

// Every line of a recording is written whole: a last line without its newline was cut short (a
// full disk) and may say less than it was to; it is named and not run. Blank and comment lines
// say nothing either way.
TEST(Script, ALastLineWithoutItsNewlineIsCutShort)
{
    // The \r\n after the first line still ends a whole line. No text ends with a newline, and in
    // every case end stays unset, even for "cut 500", since the unfinished line is not run; a
    // blank or comment tail gives no error.
    const struct {
        const char* text;
        std::size_t events;
        const char* error;
    } cases[] = {
        {"at 10 key 13\nat 70047.476 click 1485 1", 1,
         "line 2: the line is cut short (no newline at its end) and is not run: at 70047.476 click 1485 1"},
        {"at 10 key 13\ncut 500", 1, "line 2: the line is cut short (no newline at its end) and is not run: cut 500"},
        {"at 10 key 13\r\nat 20 key 1", 1, "line 2: the line is cut short (no newline at its end) and is not run: at 20 key 1"},
        {"at 10 key 13\n# a comm", 1, nullptr},
        {"at 10 key 13\n  ", 1, nullptr},
        {"at 10 key 13\n", 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Script s = parse(c.text);
        EXPECT_EQ(s.events.size(), c.events);
        EXPECT_EQ(s.end, std::nullopt);
        if (c.error) {
            ASSERT_EQ(s.errors.size(), 1u);
            EXPECT_EQ(s.errors[0], c.error);
        } else {
            EXPECT_TRUE(s.errors.empty());
        }
    }
}

TEST(Script, BoundsAreInclusive)
{
    // The largest values accepted: time 2147483648 for at and end, click X and Y of -1000000 and
    // 1000000 with code 4, and key code 65535 with shift 7. The cases just past these, such as
    // 65536, shift 8 and -1000001, fail in BadLinesAreNamedAndSkipped.
    const Script s = parse("at 2147483648 click -1000000 1000000 4\nat 2147483648 key 65535 7\nend 2147483648\n");
    EXPECT_TRUE(s.errors.empty());
    ASSERT_EQ(s.events.size(), 2u);
    EXPECT_EQ(s.events[0].at, 2147483648.0);
    EXPECT_EQ(s.events[0].x, -1000000.0f);
    EXPECT_EQ(s.end, 2147483648.0);
}

// Bytes a terminal would act on are escaped where the line is echoed.
TEST(Script, EchoedLinesEscapeControlBytes)
{
    // Taking sizeof minus one keeps the NUL inside the text and drops only the terminator. In the
    // echo, the escape byte, the NUL and the byte 0xE9 appear as \xNN, and the \r before the first
    // newline is not echoed.
    static const char kText[] = "at 1 k\x1B[2Jey\0 13\r\njump\xE9 \"x\"\n";
    const Script s = parse(std::string(kText, sizeof kText - 1));
    ASSERT_EQ(s.errors.size(), 2u);
    EXPECT_EQ(s.errors[0], "line 1: unknown event \"k\\x1B[2Jey\\x00\": at 1 k\\x1B[2Jey\\x00 13");
    EXPECT_EQ(s.errors[1], "line 2: unknown command \"jump\\xE9\": jump\\xE9 \"x\"");
}

// A line too long to be a command stops the reading at once, however long it goes on.
TEST(Script, OverlongLinesAndScriptsStopTheReading)
{
    // 65536 bytes is the longest line allowed, so this comment line is read and unreadable stays
    // empty; the same line with no end line after it leaves end unset.
    const std::string longest(65536, '#');
    EXPECT_EQ(parse(longest + "\nend 5\n").unreadable, "");
    EXPECT_EQ(parse(longest).end, std::nullopt);

    const struct {
        const char* name;
        std::string text;
        const char* why;
    } cases[] = {
        {"one byte too many", "end 5\n#" + longest + "\nend 6\n", "line 2 is longer than 65536 bytes"},
        {"NUL bytes without end", std::string(1 << 20, '\0'), "line 1 is longer than 65536 bytes"},
        {"an 8 MB comment", "#" + std::string(8 << 20, 'x') + "\n", "line 1 is longer than 65536 bytes"},
        {"17 MB of comment lines", [] {
             // Each line is 8192 bytes with its newline, and 17 * 128 of them make 17 MiB. That is
             // past the 16 MB limit on the whole script, though no single line is too long.
             const std::string line = "#" + std::string(8190, 'x') + "\n";
             std::string many;
             for (int i = 0; i < 17 * 128; ++i)
                 many += line;
             return many;
         }(), "the script is longer than 16 MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Script s = parse(c.text);
        EXPECT_EQ(s.unreadable, c.why);
    }
}

TEST(Script, TimesMustNotGoBackAndScreenComesFirst)
{
    // Equal times are allowed, as the two at 10 lines in ReadsEveryCommand show, but a smaller one
    // is refused with the earlier time named. A screen line after an at is refused too, so the
    // height stays at 768.
    const Script s = parse("at 100 key 13\nat 50 key 13\nscreen 640 480\n");
    ASSERT_EQ(s.errors.size(), 2u);
    EXPECT_EQ(s.errors[0], "line 2: times must not go back (the line before is at 100): at 50 key 13");
    EXPECT_NE(s.errors[1].find("line 3"), std::string::npos);
    EXPECT_EQ(s.screenHeightPx, 768);
}

// A wait loop's passes are skipped where nothing can happen: the clock must land where its 1 ms
// steps taken one by one land, fractions and their rounding into the next binade included.
TEST(VirtualClock, SkippedStepsLandWhereTheStepsOneByOneLand)
{
    // A third has no exact double, so the clock starts between representable steps and rounding on
    // every addition comes into play.
    const double third = 1.0 / 3;  // a waiting cue's length can leave any fraction on the clock
    const struct {
        double clock;
        double target;
    } cases[] = {
        {0, 1}, {0, 15.625}, {3516, 3531.625}, {100.5, 115.625}, {2047 + third, 2049 + third},
        {4000 + third, 9000}, {1e6 + 0.1, 1e6 + 40000}, {2048 - 1e-9, 2048 + 1e-9}, {5, 5.000001},
        {std::nextafter(4096.0, 0.0), 70000}, {25.107261997155398, 8297.362331022894},
        {1102.95755393425, 23811.13712036065},  // one sum rounds otherwise than the steps one by one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.clock) + " to " + std::to_string(c.target));
        // The expected value steps 1 ms at a time from clock + 1 until it is no longer below the
        // target, as a wait loop does. From 100.5 to 115.625 the steps run 101.5 up to 115.5, and
        // 116.5 is the first one reached. firstStepReaching must match this, including the
        // rounding of each addition.
        double oneByOne = c.clock + 1;
        while (oneByOne < c.target)
            oneByOne += 1;
        EXPECT_EQ(HeadlessBackend::firstStepReaching(c.clock, c.target), oneByOne);
    }
}

} // namespace
