// SPDX-License-Identifier: GPL-3.0-or-later
// The road: the player steers the jeep with clicks; at the fork Tobi asks himself whether to go
// to the stadium, and his answers send him there directly or by way of a police stop.
#pragma once

#include "scenes/Walker.h"
#include "shell/PlayScene.h"

class Chemin final : public PlayScene {
public:
    static constexpr const char* kName = "Chemin";
    explicit Chemin(rt::Runtime& runtime);

    rt::Sprite I1{*this, {"I", 1}, {6360, 3840, 1050, 480}, rt::kHidden, "jeep_left"};
    rt::Sprite I2{*this, {"I", 2}, {7560, 3840, 1050, 480}, rt::kHidden, "jeep_right"};
    rt::Sprite Tobi{*this, "Tobi", {7680, 2400, 1050, 480}};

    rt::Timer AnimationSta{*this, "AnimationSta", 50, false};
    rt::Timer AnimationPol{*this, "AnimationPol", 50, false};

    Walker walker{*this, Tobi, {50, 50, 50, 50}};
    int StepSize = 200;
    float TopLimit = 1200;
    int CornerLeft = 5280;
    int CornerTop = 1920;
    bool QuestionAsked = false;

    void load() override;
    void mouseUp(int button, int shift, float x, float y) override;
    // The fork, where the road question comes, and the end of the lower road at the left.
    std::vector<ClickPlace> clickPlaces() const override;

private:
    void sceneKeyDown(int keyCode, int shift) override;
    bool inTheUpperRightCorner() const;
    bool askRoadQuestionIfDue();
    void driveLeftTo(float aimX, float aimY, float goalX);
    void AnimationPol_Timer();
    void AnimationSta_Timer();
};
