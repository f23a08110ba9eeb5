// SPDX-License-Identifier: GPL-3.0-or-later
// The slalom: Tobi dribbles leftwards across half the pitch on his own, the player steers him
// up and down with the arrows past five cones on alternate sides; a wrong side or leaving the
// lane means starting over from the coach's explanation, the finish leads to the penalty.
#pragma once

#include "scenes/Countdown.h"
#include "scenes/WalkCycle.h"
#include "shell/PlayScene.h"

class MezzoStadio final : public PlayScene {
public:
    static constexpr const char* kName = "MezzoStadio";
    explicit MezzoStadio(rt::Runtime& runtime);

    rt::Sprite I2{*this, {"I", 2}, {720, 360, 480, 480}, rt::kHidden, "dribble2"};
    rt::Sprite I1{*this, {"I", 1}, {480, 360, 480, 480}, rt::kHidden, "dribble1"};
    // The countdown's caption; its Tag holds where the countdown stands.
    rt::Label Timer{*this, "Timer", {3120, 5400, 3495, 1335}, rt::kVisible, ""};
    rt::Sprite Tobi{*this, "Tobi", {8280, 3480, 480, 480}, rt::kVisible, "dribble1"};
    rt::Sprite Pellacani{*this, "Pellacani", {5760, 2400, 255, 480}, rt::kVisible, "coach"};

    rt::Timer TmrTop{*this, "TmrTop", 50, false};
    rt::Timer Tmrtop2{*this, "Tmrtop2", 50, false};
    rt::Timer Tmrleft2{*this, "Tmrleft2", 100, false};
    rt::Timer Ready{*this, "Ready", 1000, true};

    WalkCycle cycle{*this, "Position", 200, Tobi, I2, I1};
    // The coach's rules, "Ready?", the figures and "Go!" on the caption Timer.
    Countdown countdown{Timer, "M", {{"R", "Ready?"}}};

    void keyUp(int keyCode, int shift) override;

private:
    void sceneKeyDown(int keyCode, int shift) override;
    void StartRun();
    void TmrTop_Timer();
    void Tmrtop2_Timer();
    void Tmrleft2_Timer();
    bool CheckCones();
    [[noreturn]] void LoseSlalom();
};
