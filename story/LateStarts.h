// SPDX-License-Identifier: GPL-3.0-or-later
// The late scenes a replay may start at, with the globals and music the story leaves on its way.
#pragma once

#include "runtime/Runtime.h"

#include <string>

struct LateStart;

// What a start at a scene the game cannot start at, or in a language it has not, is told.
inline constexpr const char* kLateStartRule =
    "start takes MezzoStadio, But, UscitaST or Credits, and a language of the picker";

// The late start at `scene` in `language`, or nothing when the game cannot start there.
const LateStart* findLateStart(const std::string& scene, const std::string& language);

// Sets the globals and the music as the story leaves them, then shows the backdrop and the scene.
void startAt(rt::Runtime& runtime, const LateStart& late, const std::string& language);
