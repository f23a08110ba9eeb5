// SPDX-License-Identifier: GPL-3.0-or-later
// The game's story: the transitions between its scenes, which the game and the replay tool
// install in their runtime (Transitions::install).
#pragma once

#include "lang/Transitions.h"

#include <memory>

namespace rt {
class Runtime;
}

std::unique_ptr<Transitions> gameStory(rt::Runtime& runtime);

// While the splash shows: the picker's pictures get ready (the picker then readies the house's).
void picturesAheadOfThePicker(rt::Runtime& runtime);
