// SPDX-License-Identifier: GPL-3.0-or-later
// Esc in any play scene asks "Exit?" before the game ends; every play scene calls this first
// in its key-down handler and then goes on with its own keys.
#pragma once

namespace rt {
class Runtime;
}

// On Esc, asks and stores the answer in the scene's QuitAnswer; a Yes ends the program at once.
void ConfirmQuitOnEsc(rt::Runtime& runtime, int keyCode, int& QuitAnswer);
// The same question, asked when the player closes a window from the desktop.
void ConfirmQuit(rt::Runtime& runtime, int& QuitAnswer);
