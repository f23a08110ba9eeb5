// SPDX-License-Identifier: GPL-3.0-or-later
// The names of every scene the game has, so a replay can tell a scene not loaded yet from a typo.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> gameSceneNames();
