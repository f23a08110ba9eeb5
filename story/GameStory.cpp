// SPDX-License-Identifier: GPL-3.0-or-later
// The game's transitions. Each hands the next scene to the runtime's central loop, so the
// leaving handler's stack unwinds first and nothing it would do after the call runs.
#include "story/GameStory.h"

#include "lang/Inizio.h"
#include "lang/Lingua.h"
#include "lang/MyMsgBox.h"
#include "runtime/Runtime.h"
#include "scenes/But.h"
#include "scenes/Chemin.h"
#include "scenes/Credits.h"
#include "scenes/Maison.h"
#include "scenes/MezzoStadio.h"
#include "scenes/Stadio.h"
#include "scenes/UscitaST.h"
#include "sound/Suoni.h"

using namespace rt;

namespace {

// The scenes named, and the box that any of them may open.
template <class... Scenes> void picturesAheadOf(Runtime& runtime) { runtime.picturesAhead<Scenes..., MyMsgBox>(); }

class GameStory final : public Transitions {
public:
    explicit GameStory(Runtime& runtime) : m_runtime(runtime) {}

    void pickerShown() override { picturesAheadOf<Inizio, Maison>(m_runtime); }

    [[noreturn]] void GoToMaison() override
    {
        m_runtime.handOver([&runtime = m_runtime] {
            runtime.module<Suoni>().SetMusic("\\SndMaison");
            picturesAheadOf<Maison, Chemin>(runtime);
            runtime.scene<Maison>().showModal();
        });
    }

    [[noreturn]] void GoToChemin() override { showNext<Chemin, Stadio>(); }
    [[noreturn]] void GoToStadio() override { showNext<Stadio, MezzoStadio>(); }
    // The slalom may be tried again, and a missed penalty leads back to it.
    [[noreturn]] void GoToMezzoStadio() override { showNext<MezzoStadio, But>(); }
    [[noreturn]] void GoToBut() override { showNext<But, MezzoStadio, UscitaST>(); }

    [[noreturn]] void GoToUscitaST() override
    {
        if (But* but = m_runtime.findLoaded<But>())
            but->unload();
        showNext<UscitaST, Credits>();
    }

    [[noreturn]] void GoToCredits() override { showNext<Credits>(); }

private:
    // Shows Next; the scenes that may follow it are named after it, so that their pictures are
    // ready when they show and those of the scenes left behind are let go of.
    template <class Next, class... After> [[noreturn]] void showNext()
    {
        m_runtime.handOver([&runtime = m_runtime] {
            picturesAheadOf<Next, After...>(runtime);
            runtime.scene<Next>().showModal();
        });
    }

    Runtime& m_runtime;
};

} // namespace

std::unique_ptr<Transitions> gameStory(Runtime& runtime) { return std::make_unique<GameStory>(runtime); }

void picturesAheadOfThePicker(Runtime& runtime) { runtime.picturesAhead<Lingua>(); }
