// SPDX-License-Identifier: GPL-3.0-or-later
// The penalty scene, in the order the player meets it: the countdown, the charging of the shot
// with D against the clock, the kick, the four outcomes and the question after a goal.
#include "scenes/But.h"

#include "lang/Lingue.h"
#include "lang/Speech.h"
#include "runtime/Runtime.h"
#include "sound/Suoni.h"

#include <cmath>

using namespace rt;

namespace {
constexpr int kFullPower = 100;
constexpr int kWeakPower = 33;  // up to this the goalkeeper simply catches the ball
// Each counted release widens the bar; past the frame's end it stops at its full width.
constexpr float kBarGrowth = 43;
constexpr float kBarLimit = 4272;
constexpr float kBarFull = 4260;
// The dive: sideways in steps of 30 until the keeper lies at the left post.
constexpr float kDiveStep = 30;
constexpr float kDiveEndLeft = 480;
constexpr float kDiveFall = 300;
constexpr const char* kTitle = "Tobi Game";
} // namespace

But::But(Runtime& runtime) : PlayScene(runtime, kName, 4815, 4965, "goal")
{
    // Frame stores, then the panel, the pitch's players and the ball.
    setDrawingOrder({{"I", 7}, {"I", 6}, {"I", 2}, {"I", 1}, {"I", 3}, {"I", 4}, {"I", 5}, {"I", 8}, {"I", 9},
                     "Label3", "Barra", "Image1", "Seconds", "Label4", "Press", "Conta", "Perce", "Label2", "Label1",
                     "Line1", "Tobi2", "Tobi", "Borlotti"});
    setTickOrder({"TimerAspe", "TmrBorlotti", "TmrTop", "Position", "Tmrleft2", "Tmrleft", "Tmrtop2", "Ready", "Timer"});
    backColor = 16744448;
    const Font panelFont{"Arial Black", 14.25f, false};
    for (Label* label : {&Label3, &Label4, &Label2, &Label1}) {
        label->foreColor = kWhite;
        label->font = panelFont;
    }
    for (Label* readOut : {&Seconds, &Perce}) {
        readOut->foreColor = kBlack;
        readOut->font = panelFont;
        readOut->alignment = Alignment::Right;
    }
    countdown.setUpCaption();
    Barra.stretch = true;
    Tobi2.stretch = true;
    Tobi2.toolTipText = "Tobi Lanzetti";
    Borlotti.stretch = true;
    Borlotti.toolTipText = "Duccio Borlotti";

    walker.step = [this](Walker::Direction) { return float(StepSize); };
    walker.useWalkCycle(cycle);
    countdown.opening = [this] { lingue().ShowDialog("Press \"D\"!!!", "Information", "VbOK", false); };
    countdown.go = [this] { StartClock(); };
    countdown.announce = [this](const std::string& caption) { speech().Speak(caption); };
    Ready.onTick = [this] { Ready_Timer(); };
    Timer.onTick = [this] { Timer_Timer(); };
    TmrBorlotti.onTick = [this] { TmrBorlotti_Timer(); };
    TimerAspe.onTick = [this] { AskRetry(); };
}

void But::load()
{
    Ready.setEnabled(true);
    StepSize = 120;
    lingue().ShotTaken = kFalse;
}

// One step a second until the shot is taken: the box asking for D, 3, 2, 1, "Go!", then the clock.
void But::Ready_Timer()
{
    if (!lingue().ShotTaken)
        countdown.tick();
}

// The clock starts, and from now on D counts.
void But::StartClock()
{
    Timer.setEnabled(true);
    Ready.setEnabled(false);
    Conta.visible = false;
    keyPreview = true;
}

// The clock: at 0 the shot goes with whatever power there is.
void But::Timer_Timer()
{
    --SecondsLeft;
    Seconds.caption = std::to_string(SecondsLeft);
    if (SecondsLeft == 0) {
        keyPreview = false;
        TakeShot();
    }
}

// D goes down on the panel while it is held; auto-repeat shows the same picture again.
void But::sceneKeyDown(int keyCode, int)
{
    if (keyPreview && keyCode == kKeyD)
        Press.setPicture(I2.picture());
}

// Each release of D is one per cent; at full power the next release of any key shoots.
void But::keyUp(int keyCode, int)
{
    if (!keyPreview)
        return;
    if (Power == kFullPower) {
        TakeShot();
    } else if (keyCode == kKeyD) {
        Press.setPicture(I1.picture());
        const float w = Barra.width;
        Barra.width = float(w + kBarGrowth) < kBarLimit ? w + kBarGrowth : kBarFull;
        ++Power;
        Perce.caption = std::to_string(Power);
    }
}

// The kick: input is over for this scene; the power decides what happens to the ball. It runs
// the whole flight (seconds of game time, with the countdown's timer still ticking), so the shot
// is marked taken first and the clock stopped before the flight begins.
void But::TakeShot()
{
    lingue().ShotTaken = kTrue;
    Conta.font.size = 28;
    Conta.top += 360;
    keyPreview = false;
    suoni().PlayStep();
    Timer.setEnabled(false);
    Press.setPicture(I1.picture());
    Tobi2.setPicture(I5.picture());
    if (Power <= kWeakPower)
        WeakShot();
    else if (Power < kFullPower)
        ChanceShot();
    else
        GreatGoalShot();
}

// A goal with a chance of p in a hundred, a save otherwise.
void But::ChanceShot()
{
    runtime().randomize();
    ShotRoll = int(std::floor(runtime().rnd() * 100));
    if (Power > ShotRoll)
        GoalShot();
    else
        SavedShot();
}

// One leg of the ball's flight, aim and goal the same point; returns once the ball is there.
void But::BallLeg(float x, float y)
{
    walker.WalkToward(x, y, x, y);
    walker.WaitWalkEnd();
}

// Too soft: the ball goes into the goalkeeper's arms, and it is back to the slalom.
void But::WeakShot()
{
    BallLeg(2400, 1200);
    Tobi.visible = false;
    Borlotti.stretch = false;
    Borlotti.setPicture(I8.picture());
    runtime().drawThenHold([this] { suoni().PlayStepWait(); });
    Conta.caption = "OHHHHHHHH!!!";
    Conta.visible = true;
    speech().Speak(Conta.caption);
    runtime().drawThenHold([this] { suoni().PlayCrowdWait(); });
    lingue().ShowDialog("You must retry!", kTitle, "VbOK", false);
    StopTimers();
    unload();
    lingue().GoToMezzoStadio();
}

// The keeper dives the wrong way and the ball passes behind him into the net by the left post.
void But::GoalShot()
{
    Borlotti.zOrder(0);
    Tobi.zOrder(1);
    StepSize = 60;
    Borlotti.setPicture(I4.picture());
    TmrBorlotti.setEnabled(true);
    BallLeg(1080, 1080);
    suoni().PlayBravo();
    BallLeg(1080, 1200);
    Celebrate("GOAL!!!");
    suoni().PlayBravo();
    TimerAspe.setEnabled(true);
}

// The keeper gets to the slower ball and it flies off to the left, out of the picture.
void But::SavedShot()
{
    StepSize = 40;
    Borlotti.setPicture(I4.picture());
    TmrBorlotti.setEnabled(true);
    BallLeg(1080, 1080);
    Conta.caption = "OOOOOHHHHH!!!";
    Conta.visible = true;
    speech().Speak(Conta.caption);
    suoni().PlayStepWait();
    suoni().PlayCrowd();
    BallLeg(-1000, 960);
    lingue().ShowDialog("You must retry!", kTitle, "VbOK", false);
    unload();
    lingue().GoToMezzoStadio();
}

// Full power: into the top corner on the right, down, one bounce, and down again in the net.
void But::GreatGoalShot()
{
    BallLeg(4320, 360);
    suoni().PlayBravo();
    BallLeg(4320, 1200);
    BallLeg(4320, 840);
    BallLeg(4320, 1200);
    Celebrate("GREAT GOAL!!!");
    TimerAspe.setEnabled(true);
}

// Tobi raises his arm and the result shows across the pitch.
void But::Celebrate(const char* text)
{
    Tobi2.setPicture(I9.picture());
    Tobi2.width += 120;
    Conta.caption = text;
    Conta.visible = true;
    speech().Speak(Conta.caption);
}

void But::TmrBorlotti_Timer()
{
    Borlotti.left -= kDiveStep;
    if (Borlotti.left == kDiveEndLeft) {
        Borlotti.top += kDiveFall;
        TmrBorlotti.setEnabled(false);
    }
}

// Three seconds after a goal: the penalty again, or on to the stadium exit.
void But::AskRetry()
{
    TimerAspe.setEnabled(false);
    lingue().ShowDialog("Retry?", kTitle, "VbYesNo", false);
    if (lingue().DialogAnswer == "Si") {
        unload();
        lingue().GoToBut();
    }
    StopTimers();
    lingue().GoToUscitaST();
}

void But::StopTimers()
{
    for (rt::Timer* t : {&Timer, &Ready, &TimerAspe, &TmrBorlotti})
        t->setEnabled(false);
    walker.stopAll();
}
