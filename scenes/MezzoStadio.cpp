// SPDX-License-Identifier: GPL-3.0-or-later
// The slalom, from the coach's rules and the countdown to a loss (start over) or the finish.
#include "scenes/MezzoStadio.h"

#include "lang/Lingue.h"
#include "lang/Speech.h"
#include "runtime/Runtime.h"

using namespace rt;

namespace {

constexpr float kVerticalStep = 80;
constexpr float kForwardStep = 60;
// The lane: a move that leaves Top outside it loses.
constexpr float kLaneTop = 2880;
constexpr float kLaneBottom = 4920;
// The row of cones, and the centre x at which Tobi has dribbled past the last one.
constexpr float kConeLine = 4080;
constexpr float kFinishX = 3720;

struct Cone {
    float x;           // Tobi's centre when he is level with the cone
    bool passAbove;
};
constexpr Cone kCones[] = {{7320, true}, {6720, false}, {5880, true}, {5160, false}, {4440, true}};

} // namespace

MezzoStadio::MezzoStadio(Runtime& runtime) : PlayScene(runtime, kName, 8970, 8100, "half_pitch")
{
    setDrawingOrder({{"I", 2}, {"I", 1}, "Timer", "Tobi", "Pellacani"});
    setTickOrder({"TmrTop", "Tmrtop2", "Tmrleft2", "Position", "Ready"});
    countdown.setUpCaption();
    Tobi.toolTipText = "Tobi Lanzetti";
    Pellacani.toolTipText = "Amilcare Pellacani";
    countdown.opening = [this] { lingue().Say(&Lingue::MsgSlalomRules, Lingue::kCoach, "VbOK", false); };
    countdown.go = [this] { StartRun(); };
    countdown.announce = [this](const std::string& caption) { speech().Speak(caption); };
    Ready.onTick = [this] { countdown.tick(); };
    TmrTop.onTick = [this] { TmrTop_Timer(); };
    Tmrtop2.onTick = [this] { Tmrtop2_Timer(); };
    Tmrleft2.onTick = [this] { Tmrleft2_Timer(); };
}

// Coming back from a missed penalty: that scene goes first.
// The countdown is over: Tobi sets off, and the arrows steer him.
void MezzoStadio::StartRun()
{
    Tmrleft2.setEnabled(true);
    Timer.visible = false;
    Ready.setEnabled(false);
    cycle.start();
}

// The arrows steer only once the countdown is over; auto-repeat re-enables a running timer harmlessly.
void MezzoStadio::sceneKeyDown(int keyCode, int)
{
    if (Timer.visible)
        return;
    if (keyCode == kKeyDown)
        TmrTop.setEnabled(true);
    if (keyCode == kKeyUp)
        Tmrtop2.setEnabled(true);
}

// Letting go of any key stops the vertical movement.
void MezzoStadio::keyUp(int, int)
{
    TmrTop.setEnabled(false);
    Tmrtop2.setEnabled(false);
}

void MezzoStadio::TmrTop_Timer()
{
    Tobi.top += kVerticalStep;
    if (Tobi.top > kLaneBottom)
        LoseSlalom();
}

void MezzoStadio::Tmrtop2_Timer()
{
    Tobi.top -= kVerticalStep;
    if (Tobi.top < kLaneTop)
        LoseSlalom();
}

// Checks first, then moves: the finish wins on the tick that finds Tobi there.
void MezzoStadio::Tmrleft2_Timer()
{
    const float cx = Tobi.left + Tobi.width / 2;
    if (cx == kFinishX) {
        Tmrleft2.setEnabled(false);
        Ready.setEnabled(false);
        cycle.stop();
        unload();
        lingue().GoToBut();
    }
    if (CheckCones())
        LoseSlalom();
    Tobi.left -= kForwardStep;
}

// True when Tobi is level with a cone and on its wrong side. Above: his bottom edge may not lie
// below the cone line. Below: the point 5/12 of his height down may not lie above it.
bool MezzoStadio::CheckCones()
{
    const float cx = Tobi.left + Tobi.width / 2;
    for (const Cone& cone : kCones) {
        if (cx != cone.x)
            continue;
        if (cone.passAbove)
            return float(Tobi.top + Tobi.height) > kConeLine;
        return double(Tobi.top) + double(Tobi.height) / 3 * 1.25 < double(kConeLine);
    }
    return false;
}

// Tobi stops and says so; then the training starts over with a fresh scene.
void MezzoStadio::LoseSlalom()
{
    TmrTop.setEnabled(false);
    Tmrtop2.setEnabled(false);
    Tmrleft2.setEnabled(false);
    lingue().Say(&Lingue::MsgSlalomLost, Lingue::kTobi, "VbOk", true);
    Ready.setEnabled(false);
    Tmrtop2.setEnabled(false);
    Tmrleft2.setEnabled(false);
    cycle.stop();
    TmrTop.setEnabled(false);
    unload();
    lingue().GoToMezzoStadio();
}
