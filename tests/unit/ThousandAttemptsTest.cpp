// SPDX-License-Identifier: GPL-3.0-or-later
// The slalom lost and the penalty retried a thousand times in one run: every attempt plays
// exactly as the first, and neither the stack nor the heap grows with the attempts, since each
// hand-over returns to the runtime's one central loop.
#include "AttemptRecorder.h"
#include "Harness.h"
#include "LineSink.h"

#include "scenes/MezzoStadio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace rt;

namespace {

constexpr int kAttempts = 1000;

// A slalom attempt left alone: the rules box opens a second after the show and is closed at
// once; the countdown runs; Tobi loses at cone 2 and the lost box is closed a moment later.
constexpr int kSlalomMs = 9200;
// A penalty attempt: the countdown, 100 quick releases of D, Shift to shoot, the ball in the top
// corner by 7.7 s, "Retry?" three seconds later, answered with the first button at 10.8 s.
constexpr int kPenaltyMs = 10800;

std::string thousandLosses()
{
    std::ostringstream s;
    for (int i = 0; i < kAttempts; ++i) {
        const int shown = i * kSlalomMs;
        s << "at " << shown + 1100 << " press Continua\n";
        s << "at " << shown + 9200 << " press Continua\n";
    }
    // The thousand-and-first attempt has loaded; its rules box is not open yet.
    s << "at " << kAttempts * kSlalomMs + 500 << " dump Runtime\nend " << kAttempts * kSlalomMs + 501 << "\n";
    return s.str();
}

std::string thousandRetries()
{
    std::ostringstream s;
    for (int i = 0; i < kAttempts; ++i) {
        s << penaltyAttempt(i * kPenaltyMs, 100, 20);
        if (i + 1 < kAttempts)
            s << "at " << (i + 1) * kPenaltyMs << " press N1\n";
    }
    // The last attempt's "Retry?" is open: the waits then nest as deep as an attempt takes them.
    s << "at " << kAttempts * kPenaltyMs - 2 << " dump Runtime\nend " << kAttempts * kPenaltyMs - 1 << "\n";
    return s.str();
}

struct ThousandCase {
    const char* name;
    const char* loadLine;
    std::string (*script)();
    void (*start)(Runtime&);
    std::size_t loads;         // how often the scene loads in the run
    bool lastAttemptWhole;     // false when the run ends inside the last attempt
    const char* firstShows;    // a line of the first attempt, timed from its load
    const char* runtimeDump;   // waits now and the deepest ever, at the end
};

void PrintTo(const ThousandCase& c, std::ostream* os) { *os << c.name; }

class ThousandAttempts : public testing::TestWithParam<ThousandCase> {};

TEST_P(ThousandAttempts, PlayAlikeAndKeepStackAndHeapFlat)
{
    const ThousandCase& c = GetParam();
    AttemptRecorder record(c.loadLine, kAttempts);
    LineSink sink;
    sink.onLine = [&](const std::string& line) { record.onLine(line); };
    std::ostream trace(&sink);
    std::istringstream in(c.script());
    FakeLengths lengths;
    HeadlessBackend backend(parseScript(in), trace, lengths, "/game");
    Runtime runtime(backend);
    Transitions::install(runtime, gameStory(runtime));
    const int code = runtime.run([&] { c.start(runtime); });

    EXPECT_EQ(code, 0);
    ASSERT_EQ(record.depths.size(), c.loads);
    ASSERT_EQ(record.attempts.size(), 2u);
    auto& first = record.attempts.front();
    const auto& last = record.attempts.back();
    if (!c.lastAttemptWhole) {
        // Compare what both show up to the run's end.
        ASSERT_GE(first.size(), last.size());
        first.resize(last.size());
    }
    EXPECT_EQ(first, last);
    EXPECT_NE(std::find(first.begin(), first.end(), c.firstShows), first.end()) << testing::PrintToString(first);
    // The first attempt starts from the run's start step, every later one from the central loop,
    // and the waits never nest deeper than one attempt needs.
    EXPECT_EQ(record.depths[1], record.depths[kAttempts - 1]);
    EXPECT_EQ(record.runtimeDump, c.runtimeDump);
    // The tenth attempt is past every first-time allocation; a leak of even ten bytes an
    // attempt would show as 10 kB by the thousandth. A figure of 0 would prove nothing.
    EXPECT_GT(record.heap[9], 0u) << "this build's allocator reports no heap in use";
    EXPECT_LE(record.heap[kAttempts - 1], record.heap[9] + 4096)
        << "heap at attempt 10: " << record.heap[9] << ", at 1000: " << record.heap[kAttempts - 1];
}

INSTANTIATE_TEST_SUITE_P(
    LostOrRetried, ThousandAttempts,
    testing::Values(
        ThousandCase{"SlalomLost", "load MezzoStadio", thousandLosses, startAt<MezzoStadio>, kAttempts + 1, true,
                     "9100 dialog title=\"Tobi Lanzetti\" text=\"I lost, I have to restart!\" buttons=\"VbOk\" face=1 yes=\"\"",
                     "dump Runtime waits=MezzoStadio deepest=2"},
        ThousandCase{"PenaltyRetried", "load But", thousandRetries, startAt<But>, kAttempts, false,
                     "10648 dialog title=\"Tobi Game\" text=\"Retry?\" buttons=\"VbYesNo\" face=0 yes=\"Yes\"",
                     "dump Runtime waits=But>MyMsgBox deepest=2"}),
    [](const testing::TestParamInfo<ThousandCase>& info) { return std::string(info.param.name); });

} // namespace
