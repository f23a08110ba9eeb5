// SPDX-License-Identifier: GPL-3.0-or-later
// A crash says where it happened: on a fatal signal the game writes its stack to stderr, then
// dies of the signal as it would have. A crash seen once on a player's desktop can then be chased.
#pragma once

// Installs the handlers. Does nothing in a sanitizer build, whose own report is better.
void reportCrashes();
