// SPDX-License-Identifier: GPL-3.0-or-later
// In-process figure: replaying the first three seconds of start-up on the virtual clock.
#include "runtime/Runtime.h"
#include "runtime/headless/HeadlessBackend.h"
#include "runtime/qt/Fonts.h"
#include "shell/Musique.h"
#include "story/GameStory.h"
#include "runtime/sdl/SdlAudio.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <sstream>

using namespace rt;

namespace {

// Each pass builds a fresh backend and runtime from the same script, so every iteration replays
// start-up from virtual time zero and is timed end to end.
void StartUpThreeSeconds(benchmark::State& state)
{
    // Made once, outside the timed loop, so its setup is not counted in any iteration.
    SdlAudio lengths;
    for (auto _ : state) {
        std::istringstream in("screen 1024 768\nend 3000\n");
        std::ostringstream trace;
        HeadlessBackend backend(parseScript(in), trace, lengths, QCoreApplication::applicationDirPath().toStdString());
        Runtime runtime(backend);
        Transitions::install(runtime, gameStory(runtime));
        runtime.run([&runtime] { runtime.scene<Musique>(); });
        // The language picker must appear exactly at 3000 ms in the trace, otherwise the figure
        // would time some other path.
        if (trace.str().find("3000 show Lingua\n") == std::string::npos)
            state.SkipWithError("the start-up did not reach the language picker");
    }
    state.counters["virtual_ms"] = 3000;
}
BENCHMARK(StartUpThreeSeconds)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The platform is set only if not already chosen, while the audio driver is always forced to
    // dummy.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Must exist before any benchmark runs: the backend asks Qt for the application's folder.
    QGuiApplication app(argc, argv);
    installFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
