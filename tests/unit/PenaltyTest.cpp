// The penalty beyond what a replay's trace shows: which of ball, shooter and keeper is drawn over
// which while the ball flies, the way out after a goal, and a thousand retries in one run that
// play alike and keep the stack and the heap flat.
#include "AttemptRecorder.h"
#include "Harness.h"

#include "scenes/But.h"

#include <gtest/gtest.h>


#include <algorithm>
#include <sstream>

namespace {

// One attempt from the show at `shown`: the "Press D" box closed at once (the countdown then
// ends 5 s after the show), `taps` releases of D every `gapMs`, and at full power a release of
// Shift that shoots. Below full power the clock shoots, 17 s after the show.
std::string attempt(int shown, int taps, int gapMs)
{
    std::ostringstream s;
    s << "at " << shown + 1100 << " press Continua\n";
    for (int i = 0; i < taps; ++i)
        s << "at " << shown + 5100 + i * gapMs << " key 68\n";
    if (taps == 100)
        s << "at " << shown + 5100 + taps * gapMs << " key 16\n";
    return s.str();
}

// Ball, shooter and keeper front first, and whether the keeper is in front of every control and
// the ball behind every control.
std::string drawingOrder(const Runtime& runtime)
{
    const But* but = runtime.findLoaded<But>();
    if (!but)
        return " none";
    std::vector<const Sprite*> players = {&but->Tobi2, &but->Tobi, &but->Borlotti};
    std::sort(players.begin(), players.end(), [](const Sprite* a, const Sprite* b) { return a->drawRank() < b->drawRank(); });
    std::string out;
    for (const Sprite* s : players)
        out += " " + s->id().name;
    const auto& all = but->controls();
    const auto rank = [](const Control* c) { return c->drawRank(); };
    const bool keeperFirst = std::all_of(all.begin(), all.end(), [&](const Control* c) { return c == &but->Borlotti || rank(c) > rank(&but->Borlotti); });
    const bool ballLast = std::all_of(all.begin(), all.end(), [&](const Control* c) { return c == &but->Tobi || rank(c) < rank(&but->Tobi); });
    return out + " keeperFirst=" + (keeperFirst ? "1" : "0") + " ballLast=" + (ballLast ? "1" : "0");
}

struct OrderCase {
    const char* outcome;
    int taps;
    const char* roll;
    const char* inFlight;  // the order while the ball flies
};

TEST(Penalty, OnlyAGoalSendsTheBallBehindKeeperAndShooter)
{
    const char* const kAtLoad = " Tobi2 Tobi Borlotti keeperFirst=0 ballLast=0";
    const OrderCase cases[] = {
        {"weak shot", 0, "0", kAtLoad},
        {"save", 34, "0.34", kAtLoad},
        {"goal", 34, "0.33", " Borlotti Tobi2 Tobi keeperFirst=1 ballLast=1"},
    };
    for (const OrderCase& c : cases) {
        // The clock shoots at 17000; every flight is still under way 100 ms later.
        Harness h("roll " + std::string(c.roll) + "\n" + attempt(0, c.taps, 50)
                  + "at 16900 dump Order\nat 17100 dump Order\nat 17200 dump Order\nend 17300\n");
        h.runtime.dumps().add("Order", [&h] { return drawingOrder(h.runtime); });
        h.run([&] { startAtThePenalty(h.runtime); });
        const auto order = h.lines("dump Order");
        ASSERT_EQ(order.size(), 3u) << c.outcome << "\n" << h.text();
        EXPECT_EQ(order[0], std::string("16900 dump Order") + kAtLoad) << c.outcome;
        EXPECT_EQ(order[1], std::string("17100 dump Order") + c.inFlight) << c.outcome;
        EXPECT_EQ(order[2], std::string("17200 dump Order") + c.inFlight) << c.outcome;
    }
}

TEST(Penalty, RetryAnsweredWithTheSecondButtonLeavesThePenaltyForGood)
{
    // Full power and Shift shoot at 10100; "Retry?" comes three seconds after the ball lands and
    // is left open for a while before the second button answers it.
    Harness h(attempt(0, 100, 50) + "at 16000 press N2\nend 17000\n");
    h.run([&] { startAtThePenalty(h.runtime); });
    const std::string trace = h.text();
    const auto retry = h.lines("dialog title=\"Tobi Game\" text=\"Retry?\"");
    ASSERT_EQ(retry.size(), 1u) << trace;
    EXPECT_GE(std::stol(retry[0]), 13100) << trace;  // three seconds after the ball has landed
    const auto answered = trace.find("16000 answer No\n16000 unload MyMsgBox\n16000 unload But\n");
    EXPECT_NE(answered, std::string::npos) << trace;
    EXPECT_EQ(h.lines("load But").size(), 1u) << trace;
}

constexpr int kAttempts = 1000;
// One attempt: the countdown, 100 quick releases of D, Shift to shoot, the ball in the top
// corner by 7.7 s, "Retry?" three seconds later, answered with the first button at 10.8 s.
constexpr int kAttemptMs = 10800;

TEST(Penalty, AThousandRetriesPlayAlikeAndKeepStackAndHeapFlat)
{
    std::ostringstream script;
    for (int i = 0; i < kAttempts; ++i) {
        script << attempt(i * kAttemptMs, 100, 20);
        if (i + 1 < kAttempts)
            script << "at " << (i + 1) * kAttemptMs << " press N1\n";
    }
    script << "at " << kAttempts * kAttemptMs - 2 << " dump Runtime\nend " << kAttempts * kAttemptMs - 1 << "\n";

    AttemptRecorder record("load But", kAttempts);
    LineSink sink;
    sink.onLine = [&](const std::string& line) { record.onLine(line); };
    std::ostream trace(&sink);
    std::istringstream in(script.str());
    FakeLengths lengths;
    HeadlessBackend backend(parseScript(in), trace, lengths, "/game");
    Runtime runtime(backend);
    Transitions::install(runtime, gameStory(runtime));
    const int code = runtime.run([&] { startAtThePenalty(runtime); });

    EXPECT_EQ(code, 0);
    ASSERT_EQ(record.depths.size(), std::size_t(kAttempts));
    ASSERT_EQ(record.attempts.size(), 2u);
    // The last attempt ends with the run, before its answer: compare what both show up to then.
    ASSERT_GE(record.attempts.front().size(), record.attempts.back().size());
    record.attempts.front().resize(record.attempts.back().size());
    EXPECT_EQ(record.attempts.front(), record.attempts.back());
    const auto& first = record.attempts.front();
    EXPECT_NE(std::find_if(first.begin(), first.end(), [](const std::string& l) { return l.find("text=\"Retry?\"") != std::string::npos; }),
              first.end());
    // Every retry starts from the central loop, at one depth; the waits never nest deeper than one
    // attempt needs (the flight inside the key handler, the question inside its tick).
    EXPECT_EQ(record.depths[1], record.depths[kAttempts - 1]);
    EXPECT_EQ(record.runtimeDump, "dump Runtime waits=But>MyMsgBox deepest=2") << record.runtimeDump;
    EXPECT_LE(record.heap[kAttempts - 1], record.heap[9] + 4096) << "heap at attempt 10: " << record.heap[9] << ", at 1000: " << record.heap[kAttempts - 1];
}

} // namespace
