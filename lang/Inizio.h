// SPDX-License-Identifier: GPL-3.0-or-later
// The black backdrop that stays behind every play scene from the language choice to the end.
#pragma once

#include "runtime/Scene.h"

class Inizio final : public rt::Scene {
public:
    static constexpr const char* kName = "Inizio";
    explicit Inizio(rt::Runtime& runtime);
    // Closing the backdrop from the desktop asks whether to quit, as in the play scenes.
    void closeRequested() override;
};
