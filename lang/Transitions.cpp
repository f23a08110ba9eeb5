// The transitions of Lingue. Each hands the next scene to the runtime's central loop, so the
// leaving handler's stack unwinds first and nothing it would do after the call runs.
#include "lang/Lingue.h"

#include "runtime/Runtime.h"
#include "scenes/But.h"
#include "scenes/Chemin.h"
#include "scenes/Maison.h"
#include "scenes/MezzoStadio.h"
#include "scenes/Stadio.h"
#include "sound/Suoni.h"

namespace {

template <class Next> [[noreturn]] void showNext(Runtime& runtime)
{
    runtime.handOver([&runtime] { runtime.scene<Next>().showModal(); });
}

// A scene of the chain that the game does not have yet: the story ends here, like a quit,
// rather than leaving the player in front of an empty backdrop.
[[noreturn]] void notYetBuilt(Runtime& runtime, const char*)
{
    runtime.handOver([&runtime] { runtime.quit(); });
}

} // namespace

void Lingue::GoToMaison()
{
    m_runtime.handOver([&runtime = m_runtime] {
        runtime.module<Suoni>().SetMusic("\\SndMaison");
        runtime.scene<Maison>().showModal();
    });
}

void Lingue::GoToChemin() { showNext<Chemin>(m_runtime); }
void Lingue::GoToStadio() { showNext<Stadio>(m_runtime); }
void Lingue::GoToMezzoStadio() { showNext<MezzoStadio>(m_runtime); }
void Lingue::GoToBut() { showNext<But>(m_runtime); }

void Lingue::GoToUscitaST()
{
    if (Scene* but = m_runtime.findLoaded("But"))
        but->unload();
    notYetBuilt(m_runtime, "UscitaST");
}

void Lingue::GoToCredits() { notYetBuilt(m_runtime, "Credits"); }
