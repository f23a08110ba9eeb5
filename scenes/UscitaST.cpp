// SPDX-License-Identifier: GPL-3.0-or-later
// The stadium exit, a cut-scene: the exit music, the walk to the middle and a wave under the
// cameras, then the walk into the tunnel behind the coach with one salute on the way, and the
// car that takes them away before the credits.
#include "scenes/UscitaST.h"

#include "lang/Lingue.h"
#include "runtime/Runtime.h"
#include "sound/Suoni.h"

#include <cmath>

using namespace rt;

namespace {
// The middle of the pitch, where Tobi's centre ends the first walk.
constexpr float kMiddleX = 6000;
constexpr float kMiddleY = 3720;
// The second walk goes down below the bottom edge, through the tunnel.
constexpr float kTunnelY = 7700;
// From this Top on, the coach walks down with Tobi and his walk cycle may run.
constexpr float kCoachFollowsFrom = 3480;
// Tobi turns to salute the crowd when his Top is exactly here.
constexpr float kSaluteTop = 6480;
// Footsteps are heard once the coach is below this Top.
constexpr float kStepsHeardBelow = 6600;
constexpr float kStep = 60;
// Tobi in sight on the left of the pitch, side on; the coach in the middle.
const StadiumScene::Opening kOpening = {
    .coach = {5820, 4080, 255, 480},
    .tobi = {2400, 3480, 300, 450},
    .tobiShown = kVisible,
    .tobiPicture = "side_walk2",
    .walkIntervalsMs = {50, 50, 50, 50},
};
} // namespace

UscitaST::UscitaST(Runtime& runtime) : StadiumScene(runtime, kName, kOpening)
{
    setDrawingOrder({{"I", 11}, {"I", 10}, {"I", 9}, {"I", 8}, {"I", 5}, {"I", 4}, {"I", 3}, {"I", 1}, {"I", 2},
                     "Pellacani", "Tobi"});
    setTickOrder({"Entra", "PellacaniPosition", "Position", "Tmrleft2", "Tmrleft", "Tmrtop2", "TmrTop"});
    walker.step = [](Walker::Direction) { return kStep; };
    walker.before[Walker::Down] = [this] {
        TmrTop_Before();
        return false;
    };
    cycle.setFrames(I2, I1);
    cycle.afterFrame = [this] {
        if (Pellacani.top > kStepsHeardBelow)
            suoni().PlayStep();
    };
    Entra.onTick = [this] { Entra_Timer(); };
}

// The penalty scene goes first, none of its timers running; then the exit music.
void UscitaST::load()
{
    suoni().SetMusic("\\Sndexit");
    SetFrames(2, 1);
}

void UscitaST::Entra_Timer()
{
    Entra.setEnabled(false);

    // To the middle of the pitch, then a wave to the crowd and the photographers.
    WalkCentreTo(kMiddleX, kMiddleY);
    walker.WaitWalkEnd();
    CheerInPose(I3);
    Photographers();

    // Down into the tunnel, facing the viewer now, the coach walking ahead.
    SetFrames(5, 4);
    cycle.WalkFrame = true;
    cycle.start();
    const float goalX = kMiddleX - std::floor(Tobi.width / 2);
    walker.WalkToward(goalX, kTunnelY, goalX, kTunnelY);
    walker.WaitWalkEnd([this] {
        if (Tobi.top >= kCoachFollowsFrom)
            coachCycle.start();
    });

    suoni().PlayCarWait();
    unload();
    lingue().GoToCredits();
}

// Each downward step of Tobi's: the coach steps down too, and at the salute's place Tobi turns
// to the crowd twice. The salute waits inside this tick, so it comes only once.
void UscitaST::TmrTop_Before()
{
    if (Tobi.top >= kCoachFollowsFrom)
        Pellacani.top += kStep;
    if (Tobi.top == kSaluteTop) {
        cycle.stop();
        CheerInPose(I10);
        CheerInPose(I11);
        cycle.start();
    }
}

void UscitaST::SetFrames(short a, short b)
{
    FrameA = a;
    FrameB = b;
    cycle.setFrames(I(FrameA), I(FrameB));
}

Sprite& UscitaST::I(int index)
{
    Sprite* const stores[] = {nullptr, &I1, &I2, &I3, &I4, &I5, nullptr, nullptr, &I8, &I9, &I10, &I11};
    return *stores[index];
}
