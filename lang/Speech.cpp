// SPDX-License-Identifier: GPL-3.0-or-later
// Speech: the spoken names of the places, and the voice of the selected language.
#include "lang/Speech.h"

#include "lang/Lingue.h"
#include "runtime/Runtime.h"

#include <algorithm>
#include <array>
#include <utility>

using namespace rt;

namespace {

// Where the player is and where a click leads, as a screen reader says it, in each language.
const std::array<std::pair<const char*, Lingue::Texts>, 10> kSpokenNames = {{
    {"Maison", {"La casa di Tobi", "La maison de Tobi", "Tobi's house", "La casa de Tobi"}},
    {"Chemin", {"La strada per lo stadio", "La route du stade", "The road to the stadium", "El camino al estadio"}},
    {"Stadio", {"Lo stadio", "Le stade", "The stadium", "El estadio"}},
    {"MezzoStadio", {"Allenamento: slalom tra i birilli", "Entraînement: slalom entre les plots",
                     "Training: slalom between the cones", "Entrenamiento: slalom entre los conos"}},
    {"But", {"Il rigore", "Le penalty", "The penalty", "El penalti"}},
    {"UscitaST", {"L'uscita dallo stadio", "La sortie du stade", "Leaving the stadium", "La salida del estadio"}},
    {"Credits", {"I titoli di coda", "Le générique", "The credits", "Los créditos"}},
    {Speech::kJeep, {"La jeep", "La jeep", "The jeep", "El jeep"}},
    {Speech::kFork, {"Il bivio", "La bifurcation", "The fork in the road", "La bifurcación"}},
    {Speech::kRoadEnd, {"La fine della strada", "Le bout de la route", "The end of the road", "El final del camino"}},
}};

} // namespace

// Only the reference is kept: SelectedLanguage is read at every call, so a choice made in the
// picker is heard at once.
Speech::Speech(Runtime& runtime) : m_runtime(runtime), m_lingue(runtime.module<Lingue>()) {}

std::string Speech::spokenName(const std::string& key) const
{
    // The key must match exactly: a play scene goes by its name as given, such as "But", and the
    // places by the kJeep, kFork and kRoadEnd strings.
    const auto found = std::find_if(kSpokenNames.begin(), kSpokenNames.end(), [&](const auto& named) { return key == named.first; });
    if (found == kSpokenNames.end())
        return {};
    constexpr int kEnglish = 2;
    // English is the fallback while no language is chosen. spokenName("But") gives "The penalty"
    // then, and "Le penalty" once "Français" is selected.
    return found->second[std::size_t(m_lingue.selectedLanguageIndex().value_or(kEnglish))];
}

std::string Speech::voiceLanguage(const std::string& name)
{
    // The codes run parallel to languageNames(), so both arrays share one index.
    static const std::array<std::string, Lingue::kLanguages> codes = {"it", "fr", "en", "es"};
    const auto& names = Lingue::languageNames();
    const auto found = std::find(names.begin(), names.end(), name);
    // For example, "Español" is found at index 3 and gives "es", while "Deutsch" or an empty name
    // gives "en".
    return found == names.end() ? "en" : codes[std::size_t(found - names.begin())];
}

// The voice is worked out on every call, so a line spoken before the picker confirms uses the
// list's current choice.
void Speech::Speak(const std::string& text) { m_runtime.speak(text, voiceLanguage(m_lingue.SelectedLanguage)); }
