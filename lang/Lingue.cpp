// SPDX-License-Identifier: GPL-3.0-or-later
// Lingue: the phrase book, its lookups, the dialogue opener, and the scene transitions handed
// to the installed story.
#include "lang/Lingue.h"

#include "lang/MyMsgBox.h"
#include "lang/Transitions.h"
#include "runtime/Runtime.h"
#include "sound/Suoni.h"

#include <algorithm>

using namespace rt;

namespace {

// The police speaker's name in each language.
const Lingue::Texts kPoliceTitles = {"Carabiniere del Brescia", "Police de Brescia", "Police of Brescia",
                                     "Policia de Brescia"};

// Any nonzero value prints "1", so the -1 that stands for True dumps as 1. For example,
// StoppedByPolice = -1 appears as StoppedByPolice=1.
std::string flag(int value) { return value ? "1" : "0"; }

} // namespace

Lingue::Lingue(Runtime& runtime) : m_runtime(runtime)
{
    // The lambda reads the fields through this each time it is invoked, so a dump shows the
    // globals as they are when it is taken, not as they were at construction.
    m_runtime.dumps().add("Lingue", [this] { return dumpFields(); });
}

const std::array<std::string, Lingue::kLanguages>& Lingue::languageNames()
{
    // The function-local static is built once, on first use. Its order is the column order of
    // every Texts row in MessageCatalogue and kPoliceTitles, so column 2 is English everywhere.
    static const std::array<std::string, kLanguages> names = {"Italiano", "Français", "English", "Español"};
    return names;
}

bool Lingue::isLanguage(const std::string& name)
{
    const auto& names = languageNames();
    // The match is exact, so "english" or "English " with a trailing space is not a language and
    // Lingua refuses it.
    return std::find(names.begin(), names.end(), name) != names.end();
}

void Lingue::LoadMessages()
{
    // The rows are filled in languageNames() order. This must run before any Msg lookup: until
    // then every row holds empty strings, and a lookup would copy one into CurrentMessage.
    MessageCatalogue[MustTrain] = {"Devo andare allo stadio per allenarmi!",
                                   "Je dois aller au stade pour m'entraîner!",
                                   "I have to go to the stadium for training!",
                                   "Tengo que ir al estadio para entrenarme!"};
    MessageCatalogue[CoachWaiting] = {"E' UN'ORA CHE TI ASPETTO!!!", "CA FAIT UNE HEURE QUE JE T'ATTENDS!!!",
                                      "I'M WAITING FOR YOU FOR ONE HOUR!!!",
                                      "LLEGAS UNA ORA MAS TARDE QUE PREVISTO!!!"};
    MessageCatalogue[WrongRoad] = {"Ehm...Ho sbagliato strada!", "Heum...Je me suis trompé de route!",
                                   "Ehm...I mistook the road!", "Ehm...Me he equivocado de camino!"};
    MessageCatalogue[SlalomRules] = {
        "Allora, l'allenamento è così: Devi scartare i birilli (Tasti; Alto e Basso)",
        "Alors, l'entraînement est le suivant: Tu dois dribbler les plots (Touches; Haut et Bas)",
        "So, the training is the following: You have to make a slalom (Press; Up and Down)",
        "Entonces, l'entrenamiento es el siguiente: Debes hacer un slalom (con Alto y Basso)"};
    MessageCatalogue[GoToStadium] = {"Vado allo stadio?", "Je vais au stade?", "I go to the stadium?",
                                     "Voy al estadio?"};
    MessageCatalogue[NotCalledUp] = {"Se non ci vado, Brok non mi convocherà!",
                                     "Si je n'y vais pas, Brok ne me convoquera pas!",
                                     "If I don't go, Brok will not call me!", "Si no voy alli, Brok no me llamara!"};
    MessageCatalogue[AreYouSure] = {"Sei sicuro?", "Tu es sûr?", "Are you sure?", "Eres seguro?"};
    MessageCatalogue[PoliceStop] = {
        "Fermo! Voglio rivederti giocare nella squadra azzurra, quindi vai ad allenarti!",
        "Stop! Nous voulons te revoir jouer dans la 'Squadra Azzurra', alors va t'entraîner!",
        "Stop! I want to see you back playing for the 'Squadra Azzurra' team, so go to the training!",
        "Stop! Quiero verte de nuevo en la 'Squadra Azzurra', entonces ve entrenarte!"};
    MessageCatalogue[CoachGreeting] = {"Ciao Tobi! Sempre puntuale come al solito!",
                                       "Ciao Tobi! Toujours ponctuel comme d'habitude!",
                                       "Hi Tobi! Always on time like ever!", "Hola Tobi! Siempre presente!"};
    MessageCatalogue[SlalomLost] = {"Ho perso, devo ricominciare!", "J'ai perdu, je dois recommencer!",
                                    "I lost, I have to restart!",
                                    "Me he equivocado, debo hacer el entrenamiento de nuevo!"};
}

std::optional<int> Lingue::selectedLanguageIndex() const
{
    const auto& names = languageNames();
    // With SelectedLanguage "English" this finds the third name, so the pointer difference gives
    // 2. An empty or unlisted name gives nullopt, which lookUp and SetPoliceTitle take to mean
    // "change nothing".
    const auto found = std::find(names.begin(), names.end(), SelectedLanguage);
    if (found == names.end())
        return std::nullopt;
    return int(found - names.begin());
}

// An unknown language leaves CurrentMessage as it was.
void Lingue::lookUp(Message message)
{
    // The catalogue is indexed by message first, then by language: MsgAreYouSure with "Français"
    // copies MessageCatalogue[AreYouSure][1], "Tu es sûr?".
    if (const auto language = selectedLanguageIndex())
        CurrentMessage = MessageCatalogue[message][*language];
}

void Lingue::MsgMustTrain()
{
    // The two lookups also set the police flag: MustTrain clears it to 0 and PoliceStop sets it to
    // -1. Running MsgMustTrain after a stop clears it again.
    StoppedByPolice = 0;
    lookUp(MustTrain);
}
void Lingue::MsgCoachWaiting() { lookUp(CoachWaiting); }
void Lingue::MsgWrongRoad() { lookUp(WrongRoad); }
void Lingue::MsgSlalomRules() { lookUp(SlalomRules); }
void Lingue::MsgGoToStadium() { lookUp(GoToStadium); }
void Lingue::MsgNotCalledUp() { lookUp(NotCalledUp); }
void Lingue::MsgAreYouSure() { lookUp(AreYouSure); }
void Lingue::MsgPoliceStop()
{
    StoppedByPolice = -1;
    lookUp(PoliceStop);
}
void Lingue::MsgCoachGreeting() { lookUp(CoachGreeting); }
void Lingue::MsgSlalomLost() { lookUp(SlalomLost); }

void Lingue::SetPoliceTitle()
{
    // Like lookUp, an unknown language leaves PoliceTitle at its previous value.
    if (const auto language = selectedLanguageIndex())
        PoliceTitle = kPoliceTitles[*language];
}

void Lingue::ShowDialog(const std::string& text, const std::string& title, const std::string& buttons, bool showFace)
{
    // The globals are written before the box is asked for because MyMsgBox::load reads them when
    // the box loads. Written after showModal, they would lay out the next box instead of this one.
    DialogButtons = buttons;
    DialogTitle = title;
    DialogText = text;
    // The flag follows the -1-for-True rule; MyMsgBox::load tests it only for zero.
    DialogShowFace = showFace ? -1 : 0;
    // Another box still open: wait for it. Asking loads a fresh box, laid out from this call's globals.
    m_runtime.spinUntil("ShowDialog", [this] { return !m_runtime.scene<MyMsgBox>().visible(); });
    // The header's promise that DialogAnswer holds the answer on return rests on showModal coming
    // back only once the box has closed.
    m_runtime.scene<MyMsgBox>().showModal();
}

void Lingue::Say(void (Lingue::*lookUp)(), const std::string& speaker, const std::string& buttons, bool showFace)
{
    (this->*lookUp)();
    // For example, Say(&Lingue::MsgAreYouSure, kTobi, "vbok", true) with English selected puts
    // "Are you sure?" into CurrentMessage. The box then shows it with Tobi's face and the single
    // OK button, since it upper-cases "vbok" to "VBOK".
    ShowDialog(CurrentMessage, speaker, buttons, showFace);
}

// Transitions::follow never returns: it either runs the installed story's transition, which hands
// control on, or throws std::logic_error.
void Lingue::GoToMaison() { Transitions::follow(m_runtime, &Transitions::GoToMaison); }
void Lingue::GoToChemin() { Transitions::follow(m_runtime, &Transitions::GoToChemin); }
void Lingue::GoToStadio() { Transitions::follow(m_runtime, &Transitions::GoToStadio); }
void Lingue::GoToMezzoStadio() { Transitions::follow(m_runtime, &Transitions::GoToMezzoStadio); }
void Lingue::GoToBut() { Transitions::follow(m_runtime, &Transitions::GoToBut); }
void Lingue::GoToUscitaST() { Transitions::follow(m_runtime, &Transitions::GoToUscitaST); }
void Lingue::GoToCredits() { Transitions::follow(m_runtime, &Transitions::GoToCredits); }

std::string Lingue::dumpFields() const
{
    // Each field begins with a space so the text can follow the dump's name directly. The Dialog
    // text, title, buttons and face flag are not part of it.
    return " SelectedLanguage=" + quoted(SelectedLanguage) + " CurrentMessage=" + quoted(CurrentMessage)
        + " DialogAnswer=" + quoted(DialogAnswer) + " PoliceTitle=" + quoted(PoliceTitle)
        + " StoppedByPolice=" + flag(StoppedByPolice) + " ShotTaken=" + flag(ShotTaken);
}
