// SPDX-License-Identifier: GPL-3.0-or-later
// The splash scene: 400 x 316 px, no frame, centred; it cannot be skipped.
#include "shell/Splash.h"

#include "lang/Lingua.h"
#include "runtime/Runtime.h"
#include "sound/Suoni.h"

using namespace rt;

Splash::Splash(Runtime& runtime) : Scene(runtime, kName)
{
    clientWidth = 6000;
    clientHeight = 4740;
    border = Border::None;
    startPosition = StartPosition::CenterScreen;
    picture = "splash";
    Timer1.onTick = [this] { Timer1_Timer(); };
}

void Splash::load()
{
    // Only the height counts: the scenes need 600 pixels, whatever the width.
    if (runtime().screenHeight() / kTwipsPerPixel < kMinimumScreenHeightPx) {
        runtime().msgBox("Change Resolution 800x600", kMbOk | kMbWarning, "Warning");
        runtime().quit();
    }
    runtime().module<Suoni>().PlaySplat();
}

void Splash::Timer1_Timer()
{
    Timer1.setEnabled(false);
    unload();
    runtime().scene<Lingua>().show();
}
