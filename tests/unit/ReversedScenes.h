// SPDX-License-Identifier: GPL-3.0-or-later
// The house and the penalty built once more from copies of their headers in which every run of
// member declarations stands in reverse order (see tests/unit/CMakeLists.txt).
#pragma once

#include "runtime/Runtime.h"

// Each shows its scene modally, as the story does.
void showReversedHouse(rt::Runtime& runtime);
void showReversedPenalty(rt::Runtime& runtime);
