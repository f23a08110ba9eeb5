// SPDX-License-Identifier: GPL-3.0-or-later
// The house's and the penalty's own code, compiled against the reversed copies of their headers
// that the build makes (their folder comes first for quoted includes), under other class names
// so that they live beside the real scenes in one program.
#include "ReversedScenes.h"

#define Maison ReversedMaison
#include "scenes/Maison.cpp"
#undef Maison

#define But ReversedBut
#include "scenes/But.cpp"

using namespace rt;
#undef But

void showReversedHouse(rt::Runtime& runtime) { runtime.scene<ReversedMaison>().showModal(); }
void showReversedPenalty(rt::Runtime& runtime) { runtime.scene<ReversedBut>().showModal(); }
