// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogue box: laid out from Lingue's dialogue globals when it loads, unloaded by its answer.
#include "lang/MyMsgBox.h"

#include "lang/Lingue.h"
#include "lang/Speech.h"
#include "runtime/Runtime.h"
#include "lang/Inizio.h"

#include <algorithm>
#include <cctype>

using namespace rt;

namespace {

constexpr Color kButtonBlue = 16744486;
constexpr float kGapAboveBottom = 240;

// The cast through unsigned char keeps accented bytes from reaching std::toupper as negative
// values. Upper-casing lets "vbok" and "VBOK" pick the same buttons.
std::string upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

} // namespace

MyMsgBox::MyMsgBox(Runtime& runtime) : Scene(runtime, kName), m_lingue(runtime.module<Lingue>())
{
    caption = "Nome";
    border = Border::FixedWithTitle;
    startPosition = StartPosition::Manual;
    clientWidth = 6990;
    clientHeight = 1695;
    backColor = 8438015;
    picture = "dialog_gradient";
    mouseIcon = "arrow_cursor";
    icon = "box_icon";
    // All three answer buttons share one colour and font, whichever of them showButtonsFor
    // reveals.
    for (Button* button : {&Continua, &N1, &N2}) {
        button->backColor = kButtonBlue;
        button->font = Font{"Courier New", 8.25f, false};
    }
    Faccia.borderStyle = 1;
    Testo.foreColor = kWhite;
    Testo.font = Font{"Lucida Console", 8.25f, false};
    Continua.onClick = [this] { answer("Niente"); };
    N1.onClick = [this] { answer("Si"); };
    N2.onClick = [this] { answer("No"); };
    Chiudi.onTick = [this] { Chiudi_Timer(); };
}

void MyMsgBox::load()
{
    placeAboveTheBottomOfTheBackdrop();
    Testo.caption = m_lingue.DialogText;
    caption = m_lingue.DialogTitle;
    // Only French and English relabel N1. Italiano, Español and any other value keep the "Si"
    // given at construction.
    if (m_lingue.SelectedLanguage == "Français")
        N1.caption = "Oui";
    else if (m_lingue.SelectedLanguage == "English")
        N1.caption = "Yes";
    // Without a face, Faccia takes Image1's picture and loses its border. Sprite::setPicture may
    // also resize it to that picture unless stretch is set.
    if (!m_lingue.DialogShowFace) {
        Faccia.setPicture(Image1.picture());
        Faccia.borderStyle = 0;
    }
    showButtonsFor(upper(m_lingue.DialogButtons));
}

// Centred on the backdrop, 240 twips above its bottom edge; both sizes are outer window sizes.
void MyMsgBox::placeAboveTheBottomOfTheBackdrop()
{
    const Inizio& backdrop = runtime().scene<Inizio>();
    // For example, a backdrop 12000 wide and 9000 high with a box 7100 by 2100 gives left 6000 -
    // 3550 = 2450 and top 9000 - 2100 - 240 = 6660.
    setLeft(backdrop.width() / 2 - width() / 2);
    setTop(backdrop.height() - height() - kGapAboveBottom);
}

void MyMsgBox::showButtonsFor(const std::string& kind)
{
    // Any other kind, including an empty one, shows the Yes/No pair. "ASPE" shows no button, so
    // only the Chiudi timer's tick unloads that box.
    if (kind == "VBOK") {
        Continua.visible = true;
    } else if (kind == "ASPE") {
        Chiudi.setEnabled(true);
    } else {
        N1.visible = true;
        N2.visible = true;
    }
}

void MyMsgBox::answer(const char* word)
{
    // The answer is stored before unload so the caller of ShowDialog finds it when the box has
    // closed. A box closed by Chiudi leaves the previous DialogAnswer in place.
    m_lingue.DialogAnswer = word;
    runtime().trace(traceline::answer(word));
    unload();
}

void MyMsgBox::Chiudi_Timer()
{
    // Disabling first stops the one-shot close from ticking again in a later box that shows other
    // buttons.
    Chiudi.setEnabled(false);
    unload();
}

void MyMsgBox::shown() { runtime().module<Speech>().Speak(caption + ". " + Testo.caption); }

std::string MyMsgBox::shownTrace() const
{
    return traceline::dialog(caption, Testo.caption, m_lingue.DialogButtons, m_lingue.DialogShowFace != 0,
                             N1.visible ? N1.caption : std::string());
}
