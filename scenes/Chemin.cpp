// SPDX-License-Identifier: GPL-3.0-or-later
// The road scene: free driving, the road question, the police detour, the drive to the stadium.
#include "scenes/Chemin.h"

#include "lang/Lingue.h"
#include "lang/Speech.h"
#include "runtime/Runtime.h"
#include "sound/Suoni.h"

#include <cmath>

using namespace rt;

namespace {
// The fork: the first leftward tick at or past this Left asks the question.
constexpr float kQuestionLeft = 3360;
// On the background: the road where it divides, and the lower road where it leaves the left
// edge. A click on either sends the jeep left, past the fork.
constexpr Rect kFork{2700, 2400, 1050, 825};
constexpr Rect kRoadEnd{0, 3225, 900, 645};
} // namespace

Chemin::Chemin(Runtime& runtime) : PlayScene(runtime, kName, 8730, 4380, "road")
{
    setDrawingOrder({{"I", 1}, {"I", 2}, "Tobi"});
    setTickOrder({"AnimationSta", "AnimationPol", "TmrTop", "Tmrtop2", "Tmrleft", "Tmrleft2"});
    Tobi.toolTipText = "Tojeep";
    walker.step = [this](Walker::Direction) { return float(StepSize); };
    walker.useFacing(I1, I2);
    walker.atLimit[Walker::Right] = [this] { return inTheUpperRightCorner(); };
    walker.atLimit[Walker::Up] = [this] { return Tobi.top <= TopLimit || inTheUpperRightCorner(); };
    walker.before[Walker::Left] = [this] { return askRoadQuestionIfDue(); };
    AnimationPol.onTick = [this] { AnimationPol_Timer(); };
    AnimationSta.onTick = [this] { AnimationSta_Timer(); };
}

void Chemin::load()
{
    Tobi.setPicture(I1.picture());
    QuestionAsked = false;
    TopLimit = 1200;
    CornerLeft = 5280;
    CornerTop = 1920;
    StepSize = 200;
}

void Chemin::sceneKeyDown(int keyCode, int shift)
{
    if (Walker::isLimitKey(keyCode, shift)) {
        TopLimit = 0;
        CornerLeft = 0;
        CornerTop = 0;
    }
}

void Chemin::mouseUp(int, int, float x, float y) { walker.WalkToClick(x, y); }

std::vector<Scene::ClickPlace> Chemin::clickPlaces() const
{
    return {{speech().spokenName(Speech::kFork), kFork}, {speech().spokenName(Speech::kRoadEnd), kRoadEnd}};
}

bool Chemin::inTheUpperRightCorner() const
{
    return Tobi.left >= float(CornerLeft) && Tobi.top <= float(CornerTop);
}

// The first leftward tick at the fork asks instead of moving; Tmrleft2 stays on meanwhile,
// but does not tick again until the answers are in.
bool Chemin::askRoadQuestionIfDue()
{
    if (Tobi.left > kQuestionLeft || QuestionAsked)
        return false;
    StepSize = 180;
    QuestionAsked = true;
    lingue().Say(&Lingue::MsgGoToStadium, Lingue::kTobi, "VbYesNo", true);
    if (lingue().DialogAnswer == "Si") {
        AnimationSta.setEnabled(true);
        return true;
    }
    lingue().Say(&Lingue::MsgNotCalledUp, Lingue::kTobi, "VbOk", true);
    lingue().Say(&Lingue::MsgAreYouSure, Lingue::kTobi, "VbYesNo", true);
    if (lingue().DialogAnswer == "No")
        AnimationSta.setEnabled(true);
    else
        AnimationPol.setEnabled(true);
    return true;
}

// A scripted leg that goes only down or up and left, as a click at (aimX, aimY) would, but
// stopping at goalX; it returns when the jeep has stopped, wherever clicks took it meanwhile.
void Chemin::driveLeftTo(float aimX, float aimY, float goalX)
{
    walker.setTargets(goalX, aimY - std::floor(Tobi.height / 2));
    if (aimY > Tobi.top)
        walker.walk(Walker::Down);
    if (aimY < Tobi.top)
        walker.walk(Walker::Up);
    if (Tobi.left > aimX)
        walker.walk(Walker::Left);
    walker.WaitWalkEnd();
}

// Up the wrong road, the siren, the police line, and back onto the road.
void Chemin::AnimationPol_Timer()
{
    AnimationPol.setEnabled(false);
    suoni().PlayCar();

    driveLeftTo(-1015, 1680, -1015);

    suoni().PlayPoliceWait();
    lingue().SetPoliceTitle();
    lingue().Say(&Lingue::MsgPoliceStop, lingue().PoliceTitle, "VbOk", false);
    StepSize = 200;

    walker.setTargets(3240 - std::floor(Tobi.width / 2), 2440 - std::floor(Tobi.height / 2));
    if (2440 > Tobi.top)
        walker.walk(Walker::Down);
    if (Tobi.left < 3240)
        walker.walk(Walker::Right);
    if (Tobi.left > 3240)
        walker.walk(Walker::Left);
    if (2440 < Tobi.top)
        walker.walk(Walker::Up);
    walker.WaitWalkEnd();

    AnimationSta.setEnabled(true);
}

// Down the lower road and out of sight; then the stadium.
void Chemin::AnimationSta_Timer()
{
    AnimationSta.setEnabled(false);
    StepSize = 350;
    driveLeftTo(-915, 3720, -915 - std::floor(Tobi.width / 2));

    suoni().SetMusicEnabled(false);
    unload();
    lingue().GoToStadio();
}
