// SPDX-License-Identifier: GPL-3.0-or-later
// The phrase book and the dialogue box: texts byte for byte, the lookup rules, the box's kinds,
// captions, faces and answers, one box at a time, and transitions that go to the installed story.
#include "Harness.h"
#include "runtime/headless/DumpName.h"

#include "lang/Lingua.h"
#include "lang/Lingue.h"
#include "lang/MyMsgBox.h"
#include "lang/Speech.h"
#include "lang/Transitions.h"
#include "runtime/Scene.h"
#include "scenes/MezzoStadio.h"
#include "scenes/Stadio.h"
#include "shell/Musique.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>

using namespace rt;

namespace {

using Lookup = void (Lingue::*)();

// Each row pairs a Lingue lookup, called through a member pointer, with its four expected texts;
// they are in the same order as the languages array, so texts[l] belongs to languages[l].
struct Line {
    Lookup lookup;
    const char* italiano;
    const char* francais;
    const char* english;
    const char* espanol;
};

// Texts are compared byte for byte. Non-ASCII letters are written as escaped bytes, and a literal
// is split after an escape when the next letter is a hex digit, since the escape would otherwise
// swallow it.
const Line kLines[] = {
    {&Lingue::MsgMustTrain, "Devo andare allo stadio per allenarmi!", "Je dois aller au stade pour m'entra\xc3\xae" "ner!",
     "I have to go to the stadium for training!", "Tengo que ir al estadio para entrenarme!"},
    {&Lingue::MsgCoachWaiting, "E' UN'ORA CHE TI ASPETTO!!!", "CA FAIT UNE HEURE QUE JE T'ATTENDS!!!",
     "I'M WAITING FOR YOU FOR ONE HOUR!!!", "LLEGAS UNA ORA MAS TARDE QUE PREVISTO!!!"},
    {&Lingue::MsgWrongRoad, "Ehm...Ho sbagliato strada!", "Heum...Je me suis tromp\xc3\xa9 de route!",
     "Ehm...I mistook the road!", "Ehm...Me he equivocado de camino!"},
    {&Lingue::MsgSlalomRules, "Allora, l'allenamento \xc3\xa8 cos\xc3\xac: Devi scartare i birilli (Tasti; Alto e Basso)",
     "Alors, l'entra\xc3\xae" "nement est le suivant: Tu dois dribbler les plots (Touches; Haut et Bas)",
     "So, the training is the following: You have to make a slalom (Press; Up and Down)",
     "Entonces, l'entrenamiento es el siguiente: Debes hacer un slalom (con Alto y Basso)"},
    {&Lingue::MsgGoToStadium, "Vado allo stadio?", "Je vais au stade?", "I go to the stadium?", "Voy al estadio?"},
    {&Lingue::MsgNotCalledUp, "Se non ci vado, Brok non mi convocher\xc3\xa0!", "Si je n'y vais pas, Brok ne me convoquera pas!",
     "If I don't go, Brok will not call me!", "Si no voy alli, Brok no me llamara!"},
    {&Lingue::MsgAreYouSure, "Sei sicuro?", "Tu es s\xc3\xbbr?", "Are you sure?", "Eres seguro?"},
    {&Lingue::MsgPoliceStop, "Fermo! Voglio rivederti giocare nella squadra azzurra, quindi vai ad allenarti!",
     "Stop! Nous voulons te revoir jouer dans la 'Squadra Azzurra', alors va t'entra\xc3\xae" "ner!",
     "Stop! I want to see you back playing for the 'Squadra Azzurra' team, so go to the training!",
     "Stop! Quiero verte de nuevo en la 'Squadra Azzurra', entonces ve entrenarte!"},
    {&Lingue::MsgCoachGreeting, "Ciao Tobi! Sempre puntuale come al solito!", "Ciao Tobi! Toujours ponctuel comme d'habitude!",
     "Hi Tobi! Always on time like ever!", "Hola Tobi! Siempre presente!"},
    {&Lingue::MsgSlalomLost, "Ho perso, devo ricominciare!", "J'ai perdu, je dois recommencer!", "I lost, I have to restart!",
     "Me he equivocado, debo hacer el entrenamiento de nuevo!"},
};

// LoadMessages must run before any lookup. Each lookup reads SelectedLanguage at the moment it is
// called and writes its result to CurrentMessage.
TEST(Catalogue, EveryLineInEveryLanguageByteForByte)
{
    Harness h("");
    Lingue& lingue = h.runtime.module<Lingue>();
    lingue.LoadMessages();
    // The string is split after the escape because 'a' is a hex digit and would otherwise extend
    // it.
    const char* languages[] = {"Italiano", "Fran\xc3\xa7" "ais", "English", "Espa\xc3\xb1ol"};
    for (const Line& line : kLines) {
        const char* texts[] = {line.italiano, line.francais, line.english, line.espanol};
        for (int l = 0; l < 4; ++l) {
            // The language is chosen by the exact name string; nothing else tells Lingue which
            // language to use.
            lingue.SelectedLanguage = languages[l];
            (lingue.*line.lookup)();
            // The language name is streamed into the failure so a mismatch says which language
            // broke.
            EXPECT_EQ(lingue.CurrentMessage, texts[l]) << languages[l];
        }
    }
    // Police titles follow the same four-language order, read through SetPoliceTitle into
    // PoliceTitle instead of CurrentMessage.
    const char* police[] = {"Carabiniere del Brescia", "Police de Brescia", "Police of Brescia", "Policia de Brescia"};
    for (int l = 0; l < 4; ++l) {
        lingue.SelectedLanguage = languages[l];
        lingue.SetPoliceTitle();
        EXPECT_EQ(lingue.PoliceTitle, police[l]);
    }
}

// An unmatched language changes no text, yet each lookup still sets its own StoppedByPolice value:
// -1 after MsgPoliceStop and 0 after MsgMustTrain.
TEST(Catalogue, AnUnknownLanguageKeepsThePreviousTextButStillSetsStoppedByPolice)
{
    Harness h("");
    Lingue& lingue = h.runtime.module<Lingue>();
    lingue.LoadMessages();
    // "english" differs from "English" only in case and still matches nothing, so MsgPoliceStop
    // leaves CurrentMessage empty.
    lingue.SelectedLanguage = "english";  // comparisons are exact
    lingue.MsgPoliceStop();
    EXPECT_EQ(lingue.CurrentMessage, "");
    EXPECT_EQ(lingue.StoppedByPolice, -1);
    lingue.SelectedLanguage = "English";
    // This sets the English text that the Klingon lookup below must leave untouched.
    lingue.MsgGoToStadium();
    lingue.SelectedLanguage = "Klingon";
    lingue.MsgMustTrain();
    EXPECT_EQ(lingue.CurrentMessage, "I go to the stadium?");
    EXPECT_EQ(lingue.StoppedByPolice, 0);
    lingue.SetPoliceTitle();
    // SetPoliceTitle likewise writes no title for an unknown language.
    EXPECT_EQ(lingue.PoliceTitle, "");
}

// Every play scene says where the player is in each language, each place differently, and in
// English before a language is chosen; what it does not know it leaves unnamed.
TEST(Catalogue, SpokenNamesOfTheScenesInEveryLanguage)
{
    Harness h("");
    Lingue& lingue = h.runtime.module<Lingue>();
    const Speech& speech = h.runtime.module<Speech>();
    const char* keys[] = {"Maison", "Chemin", "Stadio", "MezzoStadio", "But", "UscitaST", "Credits",
                          Speech::kJeep, Speech::kFork, Speech::kRoadEnd};
    // No language has been selected yet, so the English name is expected; a dialog scene such as
    // MyMsgBox has no spoken name.
    EXPECT_EQ(speech.spokenName("Maison"), "Tobi's house");
    EXPECT_EQ(speech.spokenName("MyMsgBox"), "");
    for (const std::string& language : Lingue::languageNames()) {
        lingue.SelectedLanguage = language;
        std::set<std::string> names;
        for (const char* key : keys)
            EXPECT_TRUE(names.insert(speech.spokenName(key)).second) << language << " " << key;
        EXPECT_FALSE(names.contains("")) << language;
    }
    lingue.SelectedLanguage = "Fran\xc3\xa7" "ais";
    EXPECT_EQ(speech.spokenName("Chemin"), "La route du stade");
}

// At time 100 the scripted Ok confirms while "Deutsch" is selected. The trace must show the
// warning box, the picker still loaded and visible at 200, and no Inizio ever reached.
TEST(Picker, ConfirmingAnythingButTheFourNamesWarnsAndStaysOpen)
{
    Harness h("answer ok\nat 100 press Ok\nat 200 dump Lingua\nend 300\n");
    h.run([&] {
        h.runtime.scene<Lingua>().show();
        // The language is set after show() so it stands when the scripted press at 100 arrives.
        h.runtime.module<Lingue>().SelectedLanguage = "Deutsch";
    });
    EXPECT_NE(h.text().find("100 msgbox flags=16 title=\"\" prompt=\"Select Language!\" -> 1\n"), std::string::npos) << h.text();
    EXPECT_NE(h.text().find("200 dump Lingua loaded=1 visible=1"), std::string::npos);
    EXPECT_EQ(h.text().find("Inizio"), std::string::npos);
}

// A scene that speaks the lines a test gives it, one after another, from a one-shot tick.
class Speaker final : public Scene {
public:
    static constexpr const char* kName = "Speaker";
    explicit Speaker(Runtime& rt) : Scene(rt, kName)
    {
        // The tick first disables its own timer, so the script runs once, in order. Each
        // ShowDialog returns only after its box closes, as the per-line answers below show.
        Talk.onTick = [this] {
            Talk.setEnabled(false);
            for (auto& say : script)
                say(runtime().module<Lingue>());
        };
    }
    // The timer is 10 ms long and constructed enabled, so the script starts shortly after the
    // scene is shown.
    Timer Talk{*this, "Talk", 10, true};
    std::vector<std::function<void(Lingue&)>> script;
};

struct BoxRun {
    std::string trace;
    // There is one entry per box, read right after ShowDialog returns.
    std::vector<std::string> answers;  // DialogAnswer after each line
    // There is one entry per box, because each line posts exactly one command before opening its
    // box.
    std::vector<std::string> faces;    // Faccia's dump as each box opened
};

// Each call runs a fresh harness. The tuple gives the buttons string and the face flag passed to
// ShowDialog.
BoxRun speak(const std::string& scriptText, const std::string& language,
             const std::vector<std::tuple<std::string, bool>>& lines)
{
    Harness h(scriptText);
    BoxRun out;
    h.run([&] {
        Lingue& lingue = h.runtime.module<Lingue>();
        lingue.SelectedLanguage = language;
        // The sentinel "before" shows whether a box wrote an answer at all; the self-closing kind
        // leaves it as it is.
        lingue.DialogAnswer = "before";
        Speaker& speaker = h.runtime.scene<Speaker>();
        speaker.show();
        // A command queued before each box opens runs in the box's first pass: the face as shown.
        h.runtime.input().onCommand = [&out, &h](const rt::InputEvent&) {
            out.faces.push_back(dumpByName(h.runtime, "MyMsgBox.Faccia"));
        };
        for (const auto& line : lines) {
            // Copies, not the bindings: clang before 16 cannot capture structured bindings.
            speaker.script.push_back([&h, &out, buttons = std::get<0>(line), face = std::get<1>(line)](Lingue& l) {
                // The command is posted before ShowDialog so it is handled in the box's first
                // pass, capturing the face as the box shows it.
                h.runtime.input().post(rt::InputEvent::named(rt::InputEvent::Kind::Command, rt::InputSource::any(), {}));
                l.ShowDialog("line", "Speaker", buttons, face);
                out.answers.push_back(l.DialogAnswer);
            });
        }
    });
    out.trace = h.text();
    return out;
}

TEST(DialogBox, ButtonKindsInAnyCase)
{
    struct Case {
        const char* buttons;
        const char* press;
        const char* answer;
        const char* yes;
    };
    // Only VbOK, in any case, gives the OK box: "Continua" answers "Niente" and no yes caption is
    // set. Any other string, even "whatever", gives the yes/no box, where N1 answers "Si" and N2
    // answers "No".
    const Case cases[] = {
        {"VbOK", "Continua", "Niente", ""}, {"VbOk", "Continua", "Niente", ""}, {"vbok", "Continua", "Niente", ""},
        {"VbYesNo", "N1", "Si", "Si"},       {"VbYesNo", "N2", "No", "Si"},       {"whatever", "N2", "No", "Si"},
    };
    for (const Case& c : cases) {
        const BoxRun run = speak("at 100 press " + std::string(c.press) + "\nend 200\n", "Italiano", {{c.buttons, true}});
        EXPECT_EQ(run.answers, std::vector<std::string>{c.answer}) << c.buttons;
        // The dialog trace line records the buttons string as passed, the face flag and the yes
        // caption.
        EXPECT_NE(run.trace.find("buttons=\"" + std::string(c.buttons) + "\" face=1 yes=\"" + c.yes + "\""), std::string::npos)
            << c.buttons << "\n" << run.trace;
    }
}

TEST(DialogBox, SelfClosingKindClosesAfterItsTimerAndLeavesTheAnswer)
{
    // Nothing is pressed; the box must close by itself at the traced time and keep the "before"
    // answer.
    const BoxRun run = speak("end 9000\n", "Italiano", {{"aSpE", true}});
    EXPECT_EQ(run.answers, std::vector<std::string>{"before"});
    EXPECT_NE(run.trace.find("7766 unload MyMsgBox"), std::string::npos) << run.trace;
}

TEST(DialogBox, YesCaptionFollowsTheLanguageWhileTheAnswerStaysSi)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Italiano", "Si"}, {"Fran\xc3\xa7" "ais", "Oui"}, {"English", "Yes"}, {"Espa\xc3\xb1ol", "Si"}};
    for (const auto& [language, caption] : cases) {
        // Key 13 at time 100 answers yes: the caption is localised, but DialogAnswer is "Si" in
        // every language.
        const BoxRun run = speak("at 100 key 13\nend 200\n", language, {{"VbYesNo", true}});
        EXPECT_EQ(run.answers, std::vector<std::string>{"Si"}) << language;
        EXPECT_NE(run.trace.find("yes=\"" + std::string(caption) + "\""), std::string::npos) << language;
    }
}

TEST(DialogBox, FaceRuleHoldsAcrossConsecutiveBoxesAndOkOverwritesTheAnswer)
{
    // The boxes run N1 on yes/no with face false, then Continua on OK with face true, then key 32
    // on OK with face false. The OK boxes overwrite "Si" with "Niente".
    const BoxRun run = speak("at 100 press N1\nat 200 press Continua\nat 300 key 32\nend 400\n", "English",
                             {{"VbYesNo", false}, {"VbOK", true}, {"VbOK", false}});
    EXPECT_EQ(run.answers, (std::vector<std::string>{"Si", "Niente", "Niente"}));
    ASSERT_EQ(run.faces.size(), 3u);
    // Face false shows the pictogram at 780, face true shows tobi_face at 840. The third box
    // returns to the pictogram, so the second box's face does not carry over.
    EXPECT_NE(run.faces[0].find("width=780 height=780 visible=1 picture=pictogram"), std::string::npos) << run.faces[0];
    EXPECT_NE(run.faces[1].find("width=840 height=840 visible=1 picture=tobi_face"), std::string::npos) << run.faces[1];
    EXPECT_NE(run.faces[2].find("picture=pictogram"), std::string::npos);
}

// Two timers that speak at the same moment: the second box waits for the first to close.
class Chorus final : public Scene {
public:
    static constexpr const char* kName = "Chorus";
    explicit Chorus(Runtime& rt) : Scene(rt, kName)
    {
        // Both timers are 100 ms long and fire together. Whichever speaks second must wait inside
        // ShowDialog until the first box closes.
        A.onTick = [this] {
            A.setEnabled(false);
            runtime().module<Lingue>().ShowDialog("first", "A", "VbOK", true);
        };
        B.onTick = [this] {
            B.setEnabled(false);
            runtime().module<Lingue>().ShowDialog("second", "B", "VbOK", false);
        };
    }
    Timer A{*this, "A", 100, true};
    Timer B{*this, "B", 100, true};
};

TEST(DialogBox, TwoCallsNeverShowTwoBoxesAtOnce)
{
    // The first key 13, at 500, closes box A. B's box then opens in that same moment, and the key
    // at 900 closes it.
    Harness h("at 500 key 13\nat 900 key 13\nend 1000\n");
    h.run([&] { h.runtime.scene<Chorus>().show(); });
    const std::vector<std::string> boxes = h.lines("show MyMsgBox");
    const std::vector<std::string> closes = h.lines("unload MyMsgBox");
    ASSERT_EQ(boxes.size(), 2u);
    ASSERT_EQ(closes.size(), 2u);
    EXPECT_EQ(boxes[0], "100 show MyMsgBox");
    EXPECT_EQ(closes[0], "500 unload MyMsgBox");
    // The second box opens at the same time the first unloads, not while the first is still shown.
    EXPECT_EQ(boxes[1], "500 show MyMsgBox");
    const auto dialogs = h.lines("dialog");
    ASSERT_EQ(dialogs.size(), 2u);
    // The second dialog carries B's text, so B's call was delayed rather than dropped.
    EXPECT_NE(dialogs[1].find("text=\"second\""), std::string::npos);
}

// A story that notes the transition a scene asks for and ends the run there.
class RecordingStory final : public Transitions {
public:
    // The calls vector belongs to the test and must outlive the story.
    RecordingStory(Runtime& runtime, std::vector<std::string>& calls) : m_runtime(runtime), m_calls(calls) {}

    [[noreturn]] void GoToMaison() override { note("GoToMaison"); }
    [[noreturn]] void GoToChemin() override { note("GoToChemin"); }
    [[noreturn]] void GoToStadio() override { note("GoToStadio"); }
    [[noreturn]] void GoToMezzoStadio() override { note("GoToMezzoStadio"); }
    [[noreturn]] void GoToBut() override { note("GoToBut"); }
    [[noreturn]] void GoToUscitaST() override { note("GoToUscitaST"); }
    [[noreturn]] void GoToCredits() override { note("GoToCredits"); }
    // The picker's notification needs no record here; only transitions are counted.
    void pickerShown() override {}

private:
    // The overrides are [[noreturn]], so note ends the run through end(0) instead of returning to
    // the scene that asked for the transition.
    [[noreturn]] void note(const char* transition)
    {
        m_calls.push_back(transition);
        m_runtime.end(0);
    }

    Runtime& m_runtime;
    std::vector<std::string>& m_calls;
};

// As the story leaves the game before a play scene: the catalogue, a language, the backdrop.
void startAt(Runtime& runtime, const std::function<void()>& showScene)
{
    // The catalogue and language are set before any scene is shown, since scenes look up their
    // messages through Lingue.
    runtime.module<Lingue>().LoadMessages();
    runtime.module<Lingue>().SelectedLanguage = "English";
    runtime.scene<Inizio>().show();
    showScene();
}

struct TransitionCase {
    const char* name;
    const char* script;
    std::function<void(Runtime&)> start;
    const char* transition;
    const char* nextScene;  // what the game's own story would load next
    // For example, in the lost slalom MezzoStadio is loaded once by startAt itself. The transition
    // back to it must add no second load, so the count is 1. From Stadio the count is 0.
    std::size_t loadsOfNext;  // its loads in the whole run: only those before the transition
};

// The scenes reach the story installed in their runtime, not one linked under them: a recording
// story hears the one transition and the game's next scene is never loaded.
TEST(Transitions, ScenesHandOverThroughTheInstalledStory)
{
    const TransitionCase cases[] = {
        {"the picker's OK", "at 3100 choose English\nat 3500 press Ok\nend 10000\n",
         [](Runtime& r) { r.scene<Musique>(); }, "GoToMaison", "Maison", 0},
        {"the coach's word at the stadium", "at 20000 press Continua\nend 30000\n",
         [](Runtime& r) { startAt(r, [&r] { r.scene<Stadio>().showModal(); }); }, "GoToMezzoStadio", "MezzoStadio", 0},
        {"a lost slalom", "at 1100 press Continua\nat 9200 press Continua\nend 20000\n",
         [](Runtime& r) { startAt(r, [&r] { r.scene<MezzoStadio>().showModal(); }); }, "GoToMezzoStadio", "MezzoStadio", 1},
    };
    for (const TransitionCase& c : cases) {
        Harness h(c.script);
        std::vector<std::string> calls;
        // The story is installed before run, so every scene in this harness reaches the recorder
        // instead of the game's own story.
        Transitions::install(h.runtime, std::make_unique<RecordingStory>(h.runtime, calls));
        // Run returns 0 because note ends the runtime with end(0).
        EXPECT_EQ(h.run([&] { c.start(h.runtime); }), 0) << c.name;
        EXPECT_EQ(calls, std::vector<std::string>{c.transition}) << c.name << "\n" << h.text();
        EXPECT_EQ(h.lines(std::string("load ") + c.nextScene).size(), c.loadsOfNext) << c.name;
    }
}

// A program that installs no story fails at the first transition, saying why.
TEST(Transitions, WithoutAStoryTheFirstTransitionThrows)
{
    Harness h("end 1000\n");
    // Installing nullptr leaves no story in this runtime.
    Transitions::install(h.runtime, nullptr);
    // The logic_error raised at the first transition propagates out of run.
    EXPECT_THROW(h.run([&] { h.runtime.module<Lingue>().GoToCredits(); }), std::logic_error);
    // No load of Credits means the throw comes before any scene change.
    EXPECT_EQ(h.lines("load Credits").size(), 0u);
}

} // namespace
