// SPDX-License-Identifier: GPL-3.0-or-later
// The splash: checks that the screen is tall enough, plays the splat, and after three seconds
// gives way to the language picker.
#pragma once

#include "runtime/Scene.h"

class Splash final : public rt::Scene {
public:
    static constexpr const char* kName = "Splash";
    // The screen height, in pixels, that the scenes need: below it the splash warns and ends the
    // game, and the game is not scaled up so far that the screen falls below it.
    static constexpr float kMinimumScreenHeightPx = 600;
    explicit Splash(rt::Runtime& runtime);

    rt::Timer Timer1{*this, "Timer1", 3000, true};

    void load() override;

private:
    void Timer1_Timer();
};
