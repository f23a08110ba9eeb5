// The stadium arrival, a cut-scene: the car pulls up, footsteps in the tunnel, the walk to the
// centre spot, two poses for the crowd, five camera clicks, and a word with the coach.
#include "scenes/Stadio.h"

#include "lang/Lingue.h"
#include "runtime/Runtime.h"
#include "sound/Suoni.h"

#include <array>

namespace {
// Twips per tick, right, left, down and up: Tobi strides further sideways to the left.
constexpr std::array<float, 4> kSteps = {65, 80, 70, 70};
// The centre spot, where Tobi's own centre ends up.
constexpr float kCentreSpotX = 5880;
constexpr float kCentreSpotY = 3720;
constexpr const char* kCoachTitle = "Amilcare Pellacani (Coach of Brescia)";
} // namespace

Stadio::Stadio(Runtime& runtime) : StadiumScene(runtime, kName)
{
    Pellacani.toolTipText = "Amilcare Pellacani";
    Tobi.toolTipText = "Tobi Lanzetti";
    walker.step = [](Walker::Direction d) { return kSteps[d]; };
    // Tobi is heard coming up the tunnel, but once he is in sight his steps are silent.
    cycle.afterFrame = [this] {
        if (!Tobi.visible)
            suoni().PlayStep();
    };
    walker.useWalkCycle(cycle);
    Pkg.onTick = [this] { Pkg_Timer(); };
    Entra.onTick = [this] { Entra_Timer(); };
}

// The car pulls up; the stadium music starts and Tobi's steps sound in the tunnel.
void Stadio::Pkg_Timer()
{
    Pkg.setEnabled(false);
    suoni().PlayStopWait();
    suoni().SetMusicEnabled(true);
    suoni().SetMusic("\\SndStade");
    Entra.setEnabled(true);
    Position.setEnabled(true);
}

void Stadio::Entra_Timer()
{
    Entra.setEnabled(false);
    Tobi.visible = true;
    suoni().PlayBravo();

    WalkCentreTo(walker, Tobi, kCentreSpotX, kCentreSpotY);
    walker.WaitWalkEnd();

    Celebrate();
    MeetTheCoach();

    unload();
    lingue().GoToMezzoStadio();
}

// Arms up to the crowd behind him, then to the crowd in front; then the photographers.
void Stadio::Celebrate()
{
    CheerInPose(Tobi, I5);
    CheerInPose(Tobi, I6);
    Photographers();
}

void Stadio::MeetTheCoach()
{
    if (lingue().StoppedByPolice) {
        lingue().MsgCoachWaiting();
        lingue().ShowDialog(lingue().CurrentMessage, kCoachTitle, "VbOK", false);
        lingue().MsgWrongRoad();
        lingue().ShowDialog(lingue().CurrentMessage, "Tobi Lanzetti", "VbOK", true);
    } else {
        lingue().MsgCoachGreeting();
        lingue().ShowDialog(lingue().CurrentMessage, kCoachTitle, "VbOK", false);
    }
}
