// SPDX-License-Identifier: GPL-3.0-or-later
// The module Speech: what the game reads aloud, and what a screen reader calls the play scenes and
// the places a click leads to, in the language chosen in the picker.
#pragma once

#include <string>

namespace rt {
class Runtime;
}
class Lingue;

class Speech {
public:
    explicit Speech(rt::Runtime& runtime);

    // What a screen reader calls where the player is (a play scene, by its name) and the places a
    // click leads to (kJeep, kFork, kRoadEnd), in the selected language (English before one is
    // chosen); empty for a name it does not know.
    std::string spokenName(const std::string& key) const;
    static constexpr const char* kJeep = "jeep";
    static constexpr const char* kFork = "fork";
    static constexpr const char* kRoadEnd = "road end";

    // Reads `text` aloud in the selected language's voice when the player asked for speech
    // (the picker's own, English, while no language is selected).
    void Speak(const std::string& text);
    // The voice's language for a language name of the picker: it, fr, en or es (en for any other).
    static std::string voiceLanguage(const std::string& name);

private:
    rt::Runtime& m_runtime;
    const Lingue& m_lingue;  // whose SelectedLanguage is the one spoken
};
