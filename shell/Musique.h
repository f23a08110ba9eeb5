// SPDX-License-Identifier: GPL-3.0-or-later
// The hidden music host: loading it starts the game. It is never shown and stays loaded to the end.
#pragma once

#include "runtime/Scene.h"

class Musique final : public rt::Scene {
public:
    static constexpr const char* kName = "Musique";
    explicit Musique(rt::Runtime& runtime);

    void load() override;
};
