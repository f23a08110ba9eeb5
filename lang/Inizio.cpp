// SPDX-License-Identifier: GPL-3.0-or-later
// The backdrop: black, maximised, no handlers; it never takes the keyboard from the scene in front.
#include "lang/Inizio.h"

#include "lang/QuitConfirmation.h"

using namespace rt;

Inizio::Inizio(Runtime& runtime) : Scene(runtime, kName)
{
    backColor = kBlack;
    windowState = WindowState::Maximized;
    border = Border::FixedSingle;
    icon = "icon";
    takesInput = false;
}

void Inizio::closeRequested()
{
    int answer = 0;
    ConfirmQuit(runtime(), answer);
}
