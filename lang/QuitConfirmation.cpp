// SPDX-License-Identifier: GPL-3.0-or-later
// The quit confirmation shared by the play scenes.
#include "lang/QuitConfirmation.h"

#include "lang/Speech.h"
#include "runtime/Runtime.h"

using namespace rt;

void ConfirmQuitOnEsc(Runtime& runtime, int keyCode, int& QuitAnswer)
{
    if (keyCode == kKeyEsc)
        ConfirmQuit(runtime, QuitAnswer);
}

void ConfirmQuit(Runtime& runtime, int& QuitAnswer)
{
    constexpr const char* kPrompt = "Exit?";
    constexpr const char* kTitle = "Are you Sure?";
    // Read aloud before the box opens: the desktop's box holds the thread until it is answered.
    runtime.module<Speech>().Speak(std::string(kTitle) + " " + kPrompt);
    QuitAnswer = runtime.msgBox(kPrompt, kMbYesNo | kMbQuestion, kTitle);
    if (QuitAnswer == kIdYes)
        runtime.quit();
}
