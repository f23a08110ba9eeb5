// The transitions of Lingue. Each hands the next scene to the runtime's central loop, so the
// leaving handler's stack unwinds first and nothing it would do after the call runs.
#include "lang/Lingue.h"

#include "runtime/Runtime.h"
#include "scenes/But.h"
#include "scenes/Chemin.h"
#include "scenes/Credits.h"
#include "scenes/Maison.h"
#include "scenes/MezzoStadio.h"
#include "scenes/Stadio.h"
#include "scenes/UscitaST.h"
#include "sound/Suoni.h"

namespace {

template <class Next> [[noreturn]] void showNext(Runtime& runtime)
{
    runtime.handOver([&runtime] { runtime.scene<Next>().showModal(); });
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
    if (But* but = m_runtime.findLoaded<But>())
        but->unload();
    showNext<UscitaST>(m_runtime);
}

void Lingue::GoToCredits() { showNext<Credits>(m_runtime); }
