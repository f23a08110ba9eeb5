// The stadium exit, a cut-scene: the exit music, the walk to the middle and a wave under the
// cameras, then the walk into the tunnel behind the coach with one salute on the way, and the
// car that takes them away before the credits.
#include "scenes/UscitaST.h"

#include "lang/Lingue.h"
#include "runtime/Runtime.h"
#include "scenes/But.h"
#include "sound/Suoni.h"

#include <cmath>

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
} // namespace

UscitaST::UscitaST(Runtime& runtime) : StadiumScene(runtime, kName)
{
    Pellacani.toolTipText = "Amilcare Pellacani";
    Tobi.toolTipText = "Tobi Lanzetti";
    walker.step = [](Walker::Direction) { return kStep; };
    walker.before[Walker::Down] = [this] {
        TmrTop_Before();
        return false;
    };
    walker.useWalkCycle(cycle);
    cycle.afterFrame = [this] {
        if (Pellacani.top > kStepsHeardBelow)
            suoni().PlayStep();
    };
    Entra.onTick = [this] { Entra_Timer(); };
}

// The penalty scene goes first, none of its timers running; then the exit music.
void UscitaST::load()
{
    But* but = runtime().findLoaded<But>();
    if (but) {
        for (rt::Timer* timer : {&but->Timer, &but->Ready, &but->Tmrtop2, &but->TmrTop, &but->Tmrleft, &but->Tmrleft2,
                                 &but->Position, &but->TimerAspe, &but->TmrBorlotti})
            timer->setEnabled(false);
    }
    suoni().SetMusic("\\Sndexit");
    SetFrames(2, 1);
    if (but)
        but->unload();
}

void UscitaST::Entra_Timer()
{
    Entra.setEnabled(false);

    // To the middle of the pitch, then a wave to the crowd and the photographers.
    WalkCentreTo(walker, Tobi, kMiddleX, kMiddleY);
    walker.WaitWalkEnd();
    CheerInPose(Tobi, I3);
    Photographers();

    // Down into the tunnel, facing the viewer now, the coach walking ahead.
    SetFrames(5, 4);
    cycle.WalkFrame = true;
    Position.setEnabled(true);
    const float goalX = kMiddleX - std::floor(Tobi.width / 2);
    walker.WalkToward(goalX, kTunnelY, goalX, kTunnelY);
    walker.WaitWalkEnd([this] {
        if (Tobi.top >= kCoachFollowsFrom)
            PellacaniPosition.setEnabled(true);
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
        Position.setEnabled(false);
        CheerInPose(Tobi, I10);
        CheerInPose(Tobi, I11);
        Position.setEnabled(true);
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
