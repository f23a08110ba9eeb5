// SPDX-License-Identifier: GPL-3.0-or-later
// The picker: only choosing an item changes the language; OK or Enter confirms, Cancel quits.
#include "lang/Lingua.h"

#include "lang/Lingue.h"
#include "lang/Speech.h"
#include "lang/Transitions.h"
#include "runtime/Runtime.h"
#include "lang/Inizio.h"

using namespace rt;

Lingua::Lingua(Runtime& runtime) : Scene(runtime, kName), m_lingue(runtime.module<Lingue>())
{
    caption = "Language";
    border = Border::FixedWithTitle;
    startPosition = StartPosition::CenterScreen;
    clientWidth = 3315;
    clientHeight = 1410;
    backColor = kBlue;
    icon = "icon";
    Exit.backColor = kWhite;
    Ok.backColor = kWhite;
    Label1.font = Font{"Arial Black", 9.75f, false};
    Label1.foreColor = systemColor(14);
    Combo1.onClick = [this] { Combo1_Click(); };
    Combo1.onKeyDown = [this](int keyCode, int shift) { Combo1_KeyDown(keyCode, shift); };
    Ok.onClick = [this] { Ok_Click(); };
    Exit.onClick = [this] { Exit_Click(); };
    // Enter in the list confirms, as OK does.
    defaultButton = &Ok;
}

void Lingua::load() { m_lingue.SelectedLanguage = "Italiano"; }

// The prompt in English, the language's name in its own voice.
void Lingua::shown()
{
    Transitions::tellPickerShown(runtime());
    runtime().speak({{Label1.caption, Speech::voiceLanguage("English")}, {Combo1.text, Speech::voiceLanguage(Combo1.text)}});
}

// Each language is read in its own voice as the list moves to it.
void Lingua::Combo1_Click()
{
    m_lingue.SelectedLanguage = Combo1.text;
    runtime().module<Speech>().Speak(Combo1.text);
}

void Lingua::Combo1_KeyDown(int keyCode, int)
{
    if (keyCode == kKeyEnter)
        Ok_Click();
}

void Lingua::Ok_Click()
{
    if (!Lingue::isLanguage(m_lingue.SelectedLanguage)) {
        runtime().msgBox("Select Language!", kMbOk | kMbError);
        return;
    }
    unload();
    runtime().scene<Inizio>().show();
    m_lingue.GoToMaison();
}

void Lingua::Exit_Click() { runtime().quit(); }
