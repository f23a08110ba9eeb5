// SPDX-License-Identifier: GPL-3.0-or-later
// The scale put to Qt, and the start again at another scale when the screen needs it.
#include "app/ScreenScale.h"

#include "app/Settings.h"
#include "runtime/qt/QtBackend.h"
#include "runtime/qt/X11Display.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>
#include <X11/Xlib.h>

namespace {

// Set for the program started again, so that it knows it was.
constexpr const char* kStartedAgain = "TOBI_GAME_STARTED_AGAIN";

// Qt's factor is fixed once Qt has started: the program starts again with the scale it needs.
[[noreturn]] void startAgainAtScale(std::vector<char*> args, int scale)
{
    std::string option = "--scale=" + std::to_string(scale);
    args.push_back(option.data());
    args.push_back(nullptr);
    ::setenv(kStartedAgain, "1", 1);
    execv("/proc/self/exe", args.data());
    std::perror("tobi-game: cannot start again at another scale");
    std::exit(1);
}

} // namespace

int scaleThatFits(int heightPixels, int wanted)
{
    int scale = std::max(1, wanted);
    while (scale > 1 && heightPixels / scale < kGameScreenHeight)
        --scale;
    return scale;
}

void applyScale(int scale)
{
    if (scale != kAutoScale) {
        qunsetenv("QT_SCREEN_SCALE_FACTORS");
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
    } else {
        QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Floor);
    }
}

QSize screenPixels(const QScreen& screen)
{
    const double ratio = screen.devicePixelRatio();
    const QSize rounded = screen.geometry().size() * ratio;
    // The X screen is the Qt screen when Qt sees one screen and the sizes agree up to Qt's rounding.
    Display* display = x11Display();
    if (!display || QGuiApplication::screens().size() != 1)
        return rounded;
    const QSize root(DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display)));
    const bool same = std::abs(root.width() / ratio - screen.geometry().width()) < 1
                      && std::abs(root.height() / ratio - screen.geometry().height()) < 1;
    return same ? root : rounded;
}

void startAgainIfScaleMisfits(int scale, const std::vector<char*>& args)
{
    QScreen* screen = rt::screenWithPointer();
    if (!screen)
        return;
    const QSize pixels = screenPixels(*screen);
    if (scale == kAutoScale) {
        const int fits = scaleThatFits(pixels.height(), int(screen->devicePixelRatio()));
        if (fits != screen->devicePixelRatio())
            startAgainAtScale(args, fits);
    } else if (const int fits = scaleThatFits(pixels.height(), scale); fits != scale) {
        std::fprintf(stderr, "tobi-game: scale %d does not fit a screen of %d x %d pixels; playing at scale %d\n", scale,
                     pixels.width(), pixels.height(), fits);
        startAgainAtScale(args, fits);
    }
}

bool startedAgain()
{
    const bool again = std::getenv(kStartedAgain) != nullptr;
    ::unsetenv(kStartedAgain);
    return again;
}
