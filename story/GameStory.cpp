// SPDX-License-Identifier: GPL-3.0-or-later
// The game's transitions. Each hands the next scene to the runtime's central loop, so the
// leaving handler's stack unwinds first and nothing it would do after the call runs.
#include "story/GameStory.h"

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

class GameStory final : public Transitions {
public:
    explicit GameStory(Runtime& runtime) : m_runtime(runtime) {}

    [[noreturn]] void GoToMaison() override
    {
        m_runtime.handOver([&runtime = m_runtime] {
            runtime.module<Suoni>().SetMusic("\\SndMaison");
            runtime.scene<Maison>().showModal();
        });
    }

    [[noreturn]] void GoToChemin() override { showNext<Chemin>(); }
    [[noreturn]] void GoToStadio() override { showNext<Stadio>(); }
    [[noreturn]] void GoToMezzoStadio() override { showNext<MezzoStadio>(); }
    [[noreturn]] void GoToBut() override { showNext<But>(); }

    [[noreturn]] void GoToUscitaST() override
    {
        if (But* but = m_runtime.findLoaded<But>())
            but->unload();
        showNext<UscitaST>();
    }

    [[noreturn]] void GoToCredits() override { showNext<Credits>(); }

private:
    template <class Next> [[noreturn]] void showNext()
    {
        m_runtime.handOver([&runtime = m_runtime] { runtime.scene<Next>().showModal(); });
    }

    Runtime& m_runtime;
};

} // namespace

std::unique_ptr<Transitions> gameStory(Runtime& runtime) { return std::make_unique<GameStory>(runtime); }
