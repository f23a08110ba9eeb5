// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: any script played through the whole game on the headless backend, as tobi-replay
// plays it, with the run cut at a minute of virtual time so that one input stays fast. Snapshots
// are left out: they would write files wherever the input names.
#include "app/ScriptedGame.h"
#include "runtime/qt/Fonts.h"
#include "runtime/sdl/SdlAudio.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

using namespace rt;

namespace {

constexpr double kLongestRunMs = 60'000;

SdlAudio* g_lengths = nullptr;  // the sound files' lengths, opened once for every run

} // namespace

// NOLINTNEXTLINE(readability-non-const-parameter): libFuzzer declares this signature.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Made here, not at load time, so that they go before the statics Qt and SDL make meanwhile.
    static QGuiApplication app(*argc, *argv);
    installFontSubstitutions();
    static SdlAudio lengths;
    g_lengths = &lengths;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    Script script = parseScript(in);
    if (!script.unreadable.empty())
        return 0;
    std::erase_if(script.events, [](const ScriptEvent& e) { return e.kind == ScriptEvent::Kind::Snap; });
    script.end = std::min(script.end.value_or(kLongestRunMs), kLongestRunMs);
    std::ostringstream trace;
    ScriptedGame(std::move(script), trace, *g_lengths).play();
    return 0;
}
