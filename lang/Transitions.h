// SPDX-License-Identifier: GPL-3.0-or-later
// The transitions from one play scene to the next, as the phrase book's GoTo... calls reach
// them. The story (story/) implements them and knows every scene; the modules and the scenes
// see only this interface, and each program installs a story in its runtime.
#pragma once

#include <memory>

namespace rt {
class Runtime;
}

class Transitions {
public:
    virtual ~Transitions() = default;

    // Each shows the next scene (the leaving one has unloaded itself) through a hand-over to the
    // runtime's central loop, or ends the run: none returns.
    [[noreturn]] virtual void GoToMaison() = 0;
    [[noreturn]] virtual void GoToChemin() = 0;
    [[noreturn]] virtual void GoToStadio() = 0;
    [[noreturn]] virtual void GoToMezzoStadio() = 0;
    [[noreturn]] virtual void GoToBut() = 0;
    [[noreturn]] virtual void GoToUscitaST() = 0;
    [[noreturn]] virtual void GoToCredits() = 0;

    // The picker is up: the story gets the pictures of the scenes it leads to ready.
    virtual void pickerShown() = 0;

    // Makes `story` the transitions of this runtime's game, in place of any installed before.
    static void install(rt::Runtime& runtime, std::unique_ptr<Transitions> story);
    // Carries out one transition of the story installed in `runtime`. Throws std::logic_error
    // when the program installed none, or when the transition returned.
    [[noreturn]] static void follow(rt::Runtime& runtime, void (Transitions::*transition)());
    // Tells the story installed in `runtime`, if any, that the picker is up.
    static void tellPickerShown(rt::Runtime& runtime);
};
