// SPDX-License-Identifier: GPL-3.0-or-later
// The folder that holds the running program, as the bytes the system gave: a folder whose name
// is not valid UTF-8 must still be found, so it never goes through a QString.
#pragma once

#include <string>

std::string runningProgramFolder();
