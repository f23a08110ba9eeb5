// SPDX-License-Identifier: GPL-3.0-or-later
// The closing credits: green text rolls up over black with Tobi holding up the game's title;
// once it has stopped, any key ends the game.
#pragma once

#include "shell/PlayScene.h"

class Credits final : public PlayScene {
public:
    static constexpr const char* kName = "Credits";
    explicit Credits(rt::Runtime& runtime);

    rt::PictureBox Tobi{*this, "Tobi", {3840, 5520, 485, 470}, "credits_tobi"};
    rt::TextBox Scorre{*this, "Scorre", {120, 5040, 7935, 13095}, rt::kVisible, ""};

    rt::Timer Moves{*this, "Moves", 50, true};

    void load() override;

private:
    void sceneKeyDown(int keyCode, int shift) override;
    void Moves_Timer();
};
