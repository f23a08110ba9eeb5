// SPDX-License-Identifier: GPL-3.0-or-later
// The real backend's timers over a long stretch: a window with a ball moved by a 1 ms timer (64
// ticks a second, as the penalty's ball and keeper) and a figure counted by a 50 ms timer (as the
// credits roll and the walks), for SECONDS. Prints a `--trace-ticks` line for every tick, so the
// bench reads it as it reads the game's trace. The story gives the 64 Hz timers only a second or
// two of ticking; this gives them as long as asked.
#include "Arguments.h"
#include "runtime/Controls.h"
#include "runtime/Runtime.h"
#include "runtime/Scene.h"
#include "runtime/Trace.h"
#include "runtime/qt/Fonts.h"
#include "runtime/qt/QtBackend.h"
#include "runtime/sdl/SdlAudio.h"

#include <QApplication>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

using namespace rt;

namespace {

int g_seconds = 12;

class Ticker final : public Scene {
public:
    static constexpr const char* kName = "Ticker";
    explicit Ticker(Runtime& runtime) : Scene(runtime, kName)
    {
        caption = "Ticker";
        clientWidth = 4800;
        clientHeight = 3600;
        Fast.onTick = [this] {
            Ball.left = Ball.left >= 4500 ? 0 : Ball.left + 30;
        };
        Slow.onTick = [this] { Figure.caption = std::to_string(++m_count); };
        Stop.onTick = [this] { this->runtime().quit(); };
    }

    Shape Ball{*this, "Ball", {0, 1500, 240, 240}, kVisible, 255};
    Label Figure{*this, "Figure", {120, 120, 1500, 375}, kVisible, "0"};
    Timer Fast{*this, "Fast", 1, true};
    Timer Slow{*this, "Slow", 50, true};
    Timer Stop{*this, "Stop", g_seconds * 1000, true};

private:
    int m_count = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1)
        g_seconds = std::max(1, bench::numberArgument<int>("tobi-timer-bench", "SECONDS", argv[1]));
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    installFontSubstitutions();
    QtBackend backend(std::make_unique<SdlAudio>(), QCoreApplication::applicationDirPath().toStdString());
    Runtime runtime(backend);
    runtime.scheduler().watchTicks([&backend](const Timer& timer, double due) {
        std::cout << std::llround(backend.realNowMs()) << " "
                  << traceline::tick(timer.scene().name() + "." + timer.id().text(), timer.interval, due,
                                     backend.realNowMs())
                  << "\n";
    });
    return runtime.run([&runtime] { runtime.showModal(runtime.scene<Ticker>()); });
}
