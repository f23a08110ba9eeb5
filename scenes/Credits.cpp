// SPDX-License-Identifier: GPL-3.0-or-later
// The credits roll: 620 ticks of 24 twips from below the window until the end of the text is
// in view; keys wait for the roll to end, then the first one ends the game.
#include "scenes/Credits.h"

#include "runtime/Runtime.h"
#include "sound/Suoni.h"

using namespace rt;

namespace {

constexpr float kRollStep = 24;
// Where the text stops: its last lines stay in view.
constexpr float kRollEnd = -9840;

// One entry a line, each ended by a line break when shown. " " is a blank line, "" an empty one.
constexpr const char* kCreditsLines[] = {
    "Tobi Game",
    " ",
    " ",
    " ",
    " ",
    "Creatore:",
    " ",
    "Nome: the Tobi Game team",
    "E-Mail: none, write through the Web URL",
    "Web URL: https://tobigame.github.io ",
    "Descrizione: the home page of Tobi Game:",
    "where to get the game, how to build it",
    "from its sources, and where to report a",
    "problem or to suggest a change.",
    " ",
    "Ideatore:",
    " ",
    "Nome: the Tobi Game team",
    "E-Mail: none, write through the Web URL",
    "Web URL: https://tobigame.github.io",
    "Descrizione: the same home page as the",
    "game's makers above.",
    " ",
    "Disegni:",
    " ",
    "Generatore: Paint",
    "Altre fonti: Internet",
    " ",
    "Licenza: GPL-3.0-or-later ",
    " ",
    "Free software: GNU GPL, version 3 or later",
    " ",
    "Generator: C++, Qt 6, SDL2_mixer, CMake",
    "",
    " ",
    " ",
    " ",
    "  ",
    " ",
    " ",
    "",
    " ",
    ".:Fine:.",
    " ",
};

std::string creditsText()
{
    std::string text;
    for (const char* line : kCreditsLines)
        text += std::string(line) + "\r\n";
    return text;
}

} // namespace

Credits::Credits(Runtime& runtime) : PlayScene(runtime, kName, 8130, 5550, {})
{
    setDrawingOrder({"Tobi", "Scorre"});
    setTickOrder({"Moves"});
    icon.clear();
    backColor = systemColor(8);  // the window text colour: black
    Tobi.backColor = kBlack;
    Scorre.text = creditsText();
    Scorre.backColor = kBlack;
    Scorre.foreColor = 65280;  // green
    Scorre.font = {"Courier", 15, true};
    Moves.onTick = [this] { Moves_Timer(); };
}

void Credits::load() { suoni().SetMusic("\\SndCredits"); }

void Credits::Moves_Timer()
{
    Scorre.top -= kRollStep;
    Tobi.top -= kRollStep;
    if (Scorre.top == kRollEnd)
        Moves.setEnabled(false);
}

// The quit confirmation has already asked about Esc; any key, Esc answered No included, ends
// the game once the roll has stopped. Keys reach the scene: the text box never takes them.
void Credits::sceneKeyDown(int, int)
{
    if (!Moves.enabled())
        runtime().quit();
}
