// SPDX-License-Identifier: GPL-3.0-or-later
// The penalty beyond what a replay's trace shows: which of ball, shooter and keeper is drawn over
// which while the ball flies, and the way out after a goal.
#include "Harness.h"

#include "scenes/But.h"

#include <gtest/gtest.h>


#include <algorithm>
#include <sstream>

using namespace rt;

namespace {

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
        Harness h("roll " + std::string(c.roll) + "\n" + penaltyAttempt(0, c.taps, 50)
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
    Harness h(penaltyAttempt(0, 100, 50) + "at 16000 press N2\nend 17000\n");
    h.run([&] { startAtThePenalty(h.runtime); });
    const std::string trace = h.text();
    const auto retry = h.lines("dialog title=\"Tobi Game\" text=\"Retry?\"");
    ASSERT_EQ(retry.size(), 1u) << trace;
    EXPECT_GE(std::stol(retry[0]), 13100) << trace;  // three seconds after the ball has landed
    const auto answered = trace.find("16000 answer No\n16000 unload MyMsgBox\n16000 unload But\n");
    EXPECT_NE(answered, std::string::npos) << trace;
    EXPECT_EQ(h.lines("load But").size(), 1u) << trace;
}

} // namespace

TEST(Penalty, PanelCaptionsOnlyShowTheClockAndThePower)
{
    // The same attempt twice, the second with the panel's captions reworded after the load: the
    // clock and the power are the scene's own, so the shot and its outcome stay the same.
    const auto attempt = [](bool reword) {
        Harness h("roll 0.33\nat 1000 dump Panel\n" + penaltyAttempt(0, 34, 50) + "end 20000\n");
        h.runtime.dumps().add("Panel", [&h, reword] {
            But* but = h.runtime.findLoaded<But>();
            if (reword && but) {
                but->Seconds.caption = "twelve";
                but->Perce.caption = "none";
            }
            return std::string();
        });
        h.run([&] { startAtThePenalty(h.runtime); });
        return h.text();
    };
    const std::string plain = attempt(false);
    EXPECT_NE(plain.find("sound Bravo"), std::string::npos) << plain;  // a goal
    EXPECT_EQ(attempt(true), plain);
}
