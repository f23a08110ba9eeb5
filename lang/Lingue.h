// SPDX-License-Identifier: GPL-3.0-or-later
// The module Lingue: the game's shared globals, its phrase book in four languages, the opener
// of the dialogue box and the transitions from one play scene to the next.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace rt {
class Runtime;
}

class Lingue {
public:
    explicit Lingue(rt::Runtime& runtime);

    // The shared globals; Booleans hold True as -1.
    std::string SelectedLanguage;
    std::string CurrentMessage;
    std::string PoliceTitle;
    int StoppedByPolice = 0;
    int ShotTaken = 0;
    std::string DialogText;
    std::string DialogTitle;
    std::string DialogButtons;
    int DialogShowFace = 0;
    std::string DialogAnswer;

    // The ten lines of the story, each in Italiano, Français, English, Español.
    static constexpr int kMessages = 10;
    static constexpr int kLanguages = 4;
    using Texts = std::array<std::string, kLanguages>;
    std::array<Texts, kMessages> MessageCatalogue;

    void LoadMessages();

    // Each lookup puts its line, in the selected language, into CurrentMessage.
    void MsgMustTrain();
    void MsgCoachWaiting();
    void MsgWrongRoad();
    void MsgSlalomRules();
    void MsgGoToStadium();
    void MsgNotCalledUp();
    void MsgAreYouSure();
    void MsgPoliceStop();
    void MsgCoachGreeting();
    void MsgSlalomLost();
    void SetPoliceTitle();

    // Shows the dialogue box with this line and waits until it has closed; a question's
    // answer is then in DialogAnswer.
    void ShowDialog(const std::string& text, const std::string& title, const std::string& buttons, bool showFace);

    // The speakers of the story's lines, as the dialogue box's title names them.
    static constexpr const char* kTobi = "Tobi Lanzetti";
    static constexpr const char* kCoach = "Amilcare Pellacani";
    static constexpr const char* kCoachOfBrescia = "Amilcare Pellacani (Coach of Brescia)";

    // A line of the story said in the dialogue box: looks it up (one of the Msg lookups), then
    // shows it as ShowDialog does.
    void Say(void (Lingue::*lookUp)(), const std::string& speaker, const std::string& buttons, bool showFace);

    // Transitions: the leaving scene has unloaded itself; the story installed in the runtime
    // (lang/Transitions.h) shows the next one modally.
    [[noreturn]] void GoToMaison();
    [[noreturn]] void GoToChemin();
    [[noreturn]] void GoToStadio();
    [[noreturn]] void GoToMezzoStadio();
    [[noreturn]] void GoToBut();
    [[noreturn]] void GoToUscitaST();
    [[noreturn]] void GoToCredits();

    // The four language names, as the picker offers them and the lookups compare them.
    static const std::array<std::string, kLanguages>& languageNames();
    static bool isLanguage(const std::string& name);
    // The selected language's place in languageNames(); none while it is not one of them.
    std::optional<int> selectedLanguageIndex() const;

private:
    enum Message { MustTrain, CoachWaiting, WrongRoad, SlalomRules, GoToStadium, NotCalledUp, AreYouSure,
                   PoliceStop, CoachGreeting, SlalomLost };
    void lookUp(Message message);
    std::string dumpFields() const;

    rt::Runtime& m_runtime;
};
