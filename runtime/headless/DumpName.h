// SPDX-License-Identifier: GPL-3.0-or-later
// The names a replay's `dump` takes: "Maison", "Maison.Tobi", "But.I(8)" or a registered name
// ("Lingue"), read here so the core deals only in scenes and controls.
#pragma once

#include <string>

namespace rt {

class Runtime;

// The dump of NAME as it appears in the trace ("NAME fields"), or empty when NAME is not written
// as a dump name or names nothing the game has.
std::string dumpByName(const Runtime& runtime, const std::string& name);

} // namespace rt
