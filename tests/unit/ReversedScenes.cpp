// SPDX-License-Identifier: GPL-3.0-or-later
// Shows the house and the penalty built from the reversed copies of their headers (the build
// compiles their own code once more under other class names: tests/unit/CMakeLists.txt).
#include "ReversedScenes.h"

#define Maison ReversedMaison
#include "scenes/Maison.h"
#undef Maison

#define But ReversedBut
#include "scenes/But.h"
#undef But

void showReversedHouse(rt::Runtime& runtime) { runtime.scene<ReversedMaison>().showModal(); }
void showReversedPenalty(rt::Runtime& runtime) { runtime.scene<ReversedBut>().showModal(); }
