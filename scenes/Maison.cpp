// SPDX-License-Identifier: GPL-3.0-or-later
// The house scene, from the opening line to the jeep leaving the left edge.
#include "scenes/Maison.h"

#include "lang/Lingue.h"
#include "lang/Speech.h"
#include "runtime/Runtime.h"
#include "sound/Suoni.h"

#include <cmath>

using namespace rt;

namespace {
// Where the jeep click steers Tobi's top-left corner.
constexpr float kBoardingX = 1320;
constexpr float kBoardingY = 3840;
constexpr float kDepartureStep = 250;
} // namespace

Maison::Maison(Runtime& runtime) : PlayScene(runtime, kName, 5865, 4665, "house")
{
    // The walking character over the jeep.
    setDrawingOrder({{"I", 2}, {"I", 1}, "Tobi", "Tojeep"});
    setTickOrder({"Timer1", "TmrParte", "Tmrleft2", "Tmrleft", "Tmrtop2", "Position", "TmrTop"});
    Tobi.toolTipText = "Tobias Lanzetti";
    Tojeep.toolTipText = "ToJeep";
    Tojeep.mouseIcon = "hand_cursor";
    Tojeep.onMouseUp = [this](int, int, float, float) { Tojeep_MouseUp(); };
    Timer1.onTick = [this] { Timer1_Timer(); };
    TmrParte.onTick = [this] { TmrParte_Timer(); };
    walker.atLimit[Walker::Up] = [this] { return Tobi.top <= TopLimit; };
    cycle.afterFrame = [this] { suoni().PlayStep(); };
    walker.useWalkCycle(cycle);
}

void Maison::load()
{
    TopLimit = 3150;
    Tobi.setPicture(I1.picture());
}

void Maison::Timer1_Timer()
{
    Timer1.setEnabled(false);
    lingue().Say(&Lingue::MsgMustTrain, Lingue::kTobi, "VbOK", true);
}

void Maison::sceneKeyDown(int keyCode, int shift)
{
    if (Walker::isLimitKey(keyCode, shift))
        TopLimit = 0;
}

void Maison::mouseUp(int, int, float x, float y)
{
    if (Tobi.visible)
        walker.WalkToClick(x, y);
}

// The jeep's back third: the jeep's click walks Tobi, who is drawn over the jeep, to its front,
// so a click here lands on the jeep while he walks there or stands in it.
std::vector<Scene::ClickPlace> Maison::clickPlaces() const
{
    const Rect back{Tojeep.left, Tojeep.top, std::floor(Tojeep.width / 3), Tojeep.height};
    return {{speech().spokenName(Speech::kJeep), back, Tobi.visible && Tojeep.visible}};
}

// Walks to the jeep, then waits, with clicks still live, until Tobi rests with his corner in it.
// A later click on the jeep only aims the walk again: the wait already pending boards him.
void Maison::Tojeep_MouseUp()
{
    if (!Tobi.visible)
        return;
    walker.WalkToward(kBoardingX, kBoardingY, kBoardingX, kBoardingY);
    if (m_boardingWaitPending)
        return;
    m_boardingWaitPending = true;
    const bool arrived = runtime().spinUntil("Boarding", [this] { return !Tobi.visible || tobiIsAtRestInTheJeep(); }, this);
    if (arrived && Tobi.visible)
        BoardJeep();
}

bool Maison::tobiIsAtRestInTheJeep() const
{
    const bool across = Tojeep.left <= Tobi.left && Tobi.left <= Tojeep.left + Tojeep.width;
    const bool down = Tojeep.top <= Tobi.top && Tobi.top <= Tojeep.top + Tojeep.height;
    return Tobi.visible && across && down && !cycle.running();
}

void Maison::BoardJeep()
{
    suoni().PlayCar();
    Tobi.visible = false;
    TmrParte.setEnabled(true);
}

void Maison::TmrParte_Timer()
{
    Tojeep.left -= kDepartureStep;
    if (Tojeep.left + Tojeep.width <= 0) {
        unload();
        lingue().GoToChemin();
    }
}
