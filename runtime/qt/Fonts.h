// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop fonts the game names, mapped to the free fonts installed from Debian's packages.
#pragma once

namespace rt {

void installFontSubstitutions();

} // namespace rt
