// SPDX-License-Identifier: GPL-3.0-or-later
// Every scene of the game by name, from the scenes' own kName.
#include "story/GameScenes.h"

#include "lang/Lingua.h"
#include "lang/MyMsgBox.h"
#include "scenes/But.h"
#include "scenes/Chemin.h"
#include "scenes/Credits.h"
#include "scenes/Maison.h"
#include "scenes/MezzoStadio.h"
#include "scenes/Stadio.h"
#include "scenes/UscitaST.h"
#include "lang/Inizio.h"
#include "shell/Musique.h"
#include "shell/Splash.h"

using namespace rt;

std::vector<std::string> gameSceneNames()
{
    return {Musique::kName, Splash::kName, Lingua::kName, Inizio::kName, MyMsgBox::kName, Maison::kName, Chemin::kName,
            Stadio::kName, MezzoStadio::kName, But::kName, UscitaST::kName, Credits::kName};
}
