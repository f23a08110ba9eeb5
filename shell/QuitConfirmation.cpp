// SPDX-License-Identifier: GPL-3.0-or-later
// The quit confirmation shared by the play scenes.
#include "shell/QuitConfirmation.h"

#include "runtime/Runtime.h"

using namespace rt;

void ConfirmQuitOnEsc(Runtime& runtime, int keyCode, int& QuitAnswer)
{
    if (keyCode == kKeyEsc)
        ConfirmQuit(runtime, QuitAnswer);
}

void ConfirmQuit(Runtime& runtime, int& QuitAnswer)
{
    QuitAnswer = runtime.msgBox("Exit?", kMbYesNo | kMbQuestion, "Are you Sure?");
    if (QuitAnswer == kIdYes)
        runtime.quit();
}
