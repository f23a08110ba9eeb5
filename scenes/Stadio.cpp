// SPDX-License-Identifier: GPL-3.0-or-later
// The stadium arrival, a cut-scene: the car pulls up, footsteps in the tunnel, the walk to the
// centre spot, two poses for the crowd, five camera clicks, and a word with the coach.
#include "scenes/Stadio.h"

#include "lang/Lingue.h"
#include "runtime/Runtime.h"
#include "sound/Suoni.h"

#include <array>

using namespace rt;

namespace {
// Twips per tick, right, left, down and up: Tobi strides further sideways to the left.
constexpr std::array<float, 4> kSteps = {65, 80, 70, 70};
// The centre spot, where Tobi's own centre ends up.
constexpr float kCentreSpotX = 5880;
constexpr float kCentreSpotY = 3720;
// Tobi waits unseen in the tunnel below the pitch, the coach at the centre circle.
const StadiumScene::Opening kOpening = {
    .coach = {5160, 2280, 255, 480},
    .tobi = {5880, 7080, 270, 465},
    .tobiShown = kHidden,
    .tobiPicture = {},
    .walkIntervalsMs = {80, 80, 80, 55},
};
} // namespace

Stadio::Stadio(Runtime& runtime) : StadiumScene(runtime, kName, kOpening)
{
    setDrawingOrder({{"I", 6}, {"I", 5}, {"I", 2}, {"I", 1}, "Pellacani", "Tobi"});
    setTickOrder({"Entra", "Position", "Tmrleft2", "Tmrleft", "Tmrtop2", "TmrTop", "Pkg"});
    walker.step = [](Walker::Direction d) { return kSteps[d]; };
    cycle.setFrames(I1, I2);
    // Tobi is heard coming up the tunnel, but once he is in sight his steps are silent.
    cycle.afterFrame = [this] {
        if (!Tobi.visible)
            suoni().PlayStep();
    };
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
    cycle.start();
}

void Stadio::Entra_Timer()
{
    Entra.setEnabled(false);
    Tobi.visible = true;
    suoni().PlayBravo();

    WalkCentreTo(kCentreSpotX, kCentreSpotY);
    walker.WaitWalkEnd();

    Celebrate();
    MeetTheCoach();

    unload();
    lingue().GoToMezzoStadio();
}

// Arms up to the crowd behind him, then to the crowd in front; then the photographers.
void Stadio::Celebrate()
{
    CheerInPose(I5);
    CheerInPose(I6);
    Photographers();
}

void Stadio::MeetTheCoach()
{
    if (lingue().StoppedByPolice) {
        lingue().Say(&Lingue::MsgCoachWaiting, Lingue::kCoachOfBrescia, "VbOK", false);
        lingue().Say(&Lingue::MsgWrongRoad, Lingue::kTobi, "VbOK", true);
    } else {
        lingue().Say(&Lingue::MsgCoachGreeting, Lingue::kCoachOfBrescia, "VbOK", false);
    }
}
