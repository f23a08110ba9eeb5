// SPDX-License-Identifier: GPL-3.0-or-later
// The house: Tobi stands before his door, is told to go training, walks to his jeep on the
// player's clicks, gets in, and the jeep drives off to the road.
#pragma once

#include "scenes/Walker.h"
#include "shell/PlayScene.h"

class Maison final : public PlayScene {
public:
    static constexpr const char* kName = "Maison";
    explicit Maison(rt::Runtime& runtime);

    rt::Sprite I2{*this, {"I", 2}, {5640, 4200, 240, 450}, rt::kHidden, "walk2"};
    rt::Sprite I1{*this, {"I", 1}, {5400, 4200, 240, 450}, rt::kHidden, "walk1"};
    rt::Sprite Tobi{*this, "Tobi", {2760, 3120, 240, 450}};
    rt::Sprite Tojeep{*this, "Tojeep", {840, 3720, 1050, 480}, rt::kVisible, "jeep_left"};

    rt::Timer Timer1{*this, "Timer1", 1, true};
    rt::Timer TmrParte{*this, "TmrParte", 50, false};

    WalkCycle cycle{*this, "Position", 200, Tobi, I2, I1};
    Walker walker{*this, Tobi, {50, 50, 50, 50}};
    float TopLimit = 3150;

    void load() override;
    void mouseUp(int button, int shift, float x, float y) override;
    // The jeep, while Tobi can still walk to it.
    std::vector<ClickPlace> clickPlaces() const override;

private:
    void sceneKeyDown(int keyCode, int shift) override;
    void Timer1_Timer();
    void Tojeep_MouseUp();
    bool tobiIsAtRestInTheJeep() const;
    void BoardJeep();
    void TmrParte_Timer();

    bool m_boardingWaitPending = false;
};
