// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: the music host shows the splash, then fills the message catalogue.
#include "shell/Musique.h"

#include "lang/Lingue.h"
#include "runtime/Runtime.h"
#include "shell/Splash.h"

using namespace rt;

Musique::Musique(Runtime& runtime) : Scene(runtime, kName)
{
    caption = "Musique";
    border = Border::SizableWithTitle;
    startPosition = StartPosition::Default;
    clientWidth = 2715;
    clientHeight = 1395;
}

void Musique::load()
{
    runtime().scene<Splash>().show();
    runtime().module<Lingue>().LoadMessages();
}
