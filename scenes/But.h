// SPDX-License-Identifier: GPL-3.0-or-later
// The penalty: a countdown, twelve seconds to charge the shot by tapping D, then the kick and
// one of four outcomes against the goalkeeper Borlotti. A goal offers the penalty again or the
// way out of the stadium; a miss sends Tobi back to the slalom.
#pragma once

#include "scenes/Countdown.h"
#include "scenes/WalkCycle.h"
#include "scenes/Walker.h"
#include "shell/PlayScene.h"

class But final : public PlayScene {
public:
    static constexpr const char* kName = "But";
    explicit But(rt::Runtime& runtime);

    rt::Sprite I7{*this, {"I", 7}, {2160, 120, 240, 240}, rt::kHidden, "ball_plain"};
    rt::Sprite I6{*this, {"I", 6}, {1800, 120, 240, 240}, rt::kHidden, "ball_seams"};
    rt::Sprite I2{*this, {"I", 2}, {960, 120, 405, 690}, rt::kHidden, "key_d_down"};
    rt::Sprite I1{*this, {"I", 1}, {720, 120, 405, 690}, rt::kHidden, "key_d_up"};
    rt::Sprite I3{*this, {"I", 3}, {1320, 360, 465, 465}, rt::kHidden, "keeper_stand"};
    rt::Sprite I4{*this, {"I", 4}, {1560, 120, 465, 465}, rt::kHidden, "keeper_dive"};
    rt::Sprite I5{*this, {"I", 5}, {1800, 120, 270, 465}, rt::kHidden, "shooter"};
    rt::Sprite I8{*this, {"I", 8}, {2520, 120, 450, 675}, rt::kHidden, "keeper_catch"};
    rt::Sprite I9{*this, {"I", 9}, {2760, 120, 330, 465}, rt::kHidden, "shooter_arm"};
    rt::Label Label3{*this, "Label3", {2040, 3960, 615, 375}, rt::kVisible, "sec"};
    rt::Sprite Barra{*this, "Barra", {305, 4500, 15, 315}, rt::kVisible, "power_bar"};
    rt::Sprite Image1{*this, "Image1", {240, 4440, 4380, 435}, rt::kVisible, "power_frame"};
    // Shows the seconds left.
    rt::Label Seconds{*this, "Seconds", {1440, 3960, 495, 375}, rt::kVisible, "12"};
    rt::Label Label4{*this, "Label4", {120, 3960, 1095, 375}, rt::kVisible, "Time :"};
    rt::Sprite Press{*this, "Press", {4200, 3600, 405, 690}, rt::kVisible, "key_d_up"};
    // The countdown and the outcome; its Tag holds where the countdown stands.
    rt::Label Conta{*this, "Conta", {0, 1560, 4815, 1335}, rt::kVisible, ""};
    // Shows the power in per cent.
    rt::Label Perce{*this, "Perce", {1320, 3600, 615, 375}, rt::kVisible, "0"};
    rt::Label Label2{*this, "Label2", {2040, 3600, 375, 375}, rt::kVisible, "%"};
    rt::Label Label1{*this, "Label1", {120, 3600, 1215, 375}, rt::kVisible, "Power :"};
    rt::Line Line1{*this, "Line1", 0, 3480, 4800, 3480, rt::systemColor(8), 3};
    rt::Sprite Tobi2{*this, "Tobi2", {3120, 2640, 375, 705}, rt::kVisible, "shooter"};
    rt::Sprite Tobi{*this, "Tobi", {3360, 3000, 240, 240}, rt::kVisible, "ball_seams"};
    rt::Sprite Borlotti{*this, "Borlotti", {2280, 960, 660, 705}, rt::kVisible, "keeper_stand"};

    rt::Timer TimerAspe{*this, "TimerAspe", 3000, false};
    rt::Timer TmrBorlotti{*this, "TmrBorlotti", 1, false};
    rt::Timer Ready{*this, "Ready", 1000, true};
    // The twelve-second clock.
    rt::Timer Timer{*this, "Timer", 1000, false};

    // The ball rolls on the walker: plain first, then with seams.
    WalkCycle cycle{*this, "Position", 200, Tobi, I7, I6};
    Walker walker{*this, Tobi, {1, 1, 1, 1}};
    // The "Press D" box, the figures and "Go!" on the caption Conta.
    Countdown countdown{Conta, "R"};
    int StepSize = 120;
    int ShotRoll = 0;
    // The clock and the power live here; the panel's captions only show them, so a reworded
    // caption never changes the game.
    int SecondsLeft = 12;
    int Power = 0;

    void load() override;
    void keyUp(int keyCode, int shift) override;

private:
    // Stops every timer of the scene and the ball, before the scene hands over to the next.
    void StopTimers();
    void sceneKeyDown(int keyCode, int shift) override;
    void Ready_Timer();
    void StartClock();
    void Timer_Timer();
    void TmrBorlotti_Timer();

    void TakeShot();
    void ChanceShot();
    void WeakShot();
    void GoalShot();
    void SavedShot();
    void GreatGoalShot();
    void BallLeg(float x, float y);
    void Celebrate(const char* text);
    void AskRetry();
};
