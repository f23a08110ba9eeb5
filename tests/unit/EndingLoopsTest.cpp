// SPDX-License-Identifier: GPL-3.0-or-later
// Three moving loops end when a position equals its end exactly: the slalom's finish, the keeper's
// dive and the credits' roll. A step or a start that no longer lands on the end would run the loop
// for ever; each case plays the loop and checks that its timer has stopped.
#include "Harness.h"

#include "scenes/Credits.h"
#include "scenes/MezzoStadio.h"

#include <gtest/gtest.h>

using namespace rt;

namespace {

struct LoopCase {
    const char* loop;
    void (*start)(Runtime&);
    std::string script;
    const char* expected;  // a line of the trace that shows the loop ended
};

TEST(EndingLoops, EachLoopLandsOnItsEndAndStops)
{
    const LoopCase cases[] = {
        // Steered above and below the cones until Tobi's centre reaches the finish.
        {"slalom finish", startAt<MezzoStadio>,
         "at 1100 press Continua\nat 8125 down 40\nat 8390 up 40\nat 9125 down 38\nat 9340 up 38\n"
         "at 10525 down 40\nat 10740 up 40\nat 11725 down 38\nat 11940 up 38\nend 17100\n",
         "load But"},
        {"keeper's dive", startAtThePenalty,
         "roll 0.33\n" + penaltyAttempt(0, 34, 50) + "at 20000 dump But.TmrBorlotti\nend 20000\n",
         "20000 dump But.TmrBorlotti enabled=0"},
        {"credits' roll", startAt<Credits>, "at 60000 dump Credits.Moves\nend 60000\n",
         "60000 dump Credits.Moves enabled=0"},
    };
    for (const LoopCase& c : cases) {
        Harness h(c.script);
        h.run([&] { c.start(h.runtime); });
        EXPECT_NE(h.text().find(c.expected), std::string::npos) << c.loop << " never reached its end:\n" << h.text();
    }
}

} // namespace
