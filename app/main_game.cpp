// tobi-game [--scale N|auto]: starting the program means loading the hidden music host.
#include "runtime/qt/NoRuntimeFolderFallback.h"
#include "runtime/qt/ProgramFolder.h"
#include "runtime/Runtime.h"
#include "runtime/qt/Fonts.h"
#include "runtime/qt/QtBackend.h"
#include "shell/Musique.h"
#include "runtime/sdl/SdlAudio.h"

#include <QApplication>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <xcb/xcb.h>

#include <cstring>
#include <filesystem>
#include <future>
#include <iostream>
#include <memory>
#include <thread>

#include <unistd.h>

namespace {

// The screen height, in game pixels, below which the splash warns and ends the game.
constexpr int kGameScreenHeight = 600;

// The sound and music files lie beside the program in the build tree, and in the data folder
// (TOBI_DATA_FROM_BIN, relative to the program) once installed. With neither the game says once
// where it looked and goes on without sound.
std::string dataFolder()
{
    // The folder as bytes: its name need not be valid text.
    const std::string program = runningProgramFolder();
    const std::string installed = std::filesystem::path(program + "/" TOBI_DATA_FROM_BIN).lexically_normal().string();
    for (const std::string& folder : {program, installed}) {
        if (::access((folder + "/SndMaison").c_str(), F_OK) == 0)
            return folder;
    }
    std::fprintf(stderr, "tobi-game: no sound files in %s nor in %s\n", program.c_str(), installed.c_str());
    return program;
}

// The platform Qt will pick: -platform NAME, then QT_QPA_PLATFORM, then the desktop session's.
std::string platformName(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0)
            return argv[i + 1];
    if (const char* chosen = std::getenv("QT_QPA_PLATFORM"); chosen && *chosen)
        return chosen;
    const char* session = std::getenv("XDG_SESSION_TYPE");
    if (session && std::strcmp(session, "wayland") == 0 && std::getenv("WAYLAND_DISPLAY"))
        return "wayland";
    return "xcb";
}

// Qt aborts when its X11 platform finds no display; the game would rather say so and stop.
// Other platforms (offscreen, wayland, a list of fallbacks) are left to Qt.
// The check's connection stays open until Qt has made its own: an X server whose last client
// leaves starts over (Xvfb does), and a connection made meanwhile fails. A connection the server
// refused or dropped is tried again for a second, because the program starting itself again at
// another scale leaves such a server without a client for a moment.
class DisplayCheck {
public:
    explicit DisplayCheck(const std::string& platform)
    {
        if (platform != "xcb" && platform.rfind("xcb:", 0) != 0)
            return;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            if (attempt > 0)
                std::this_thread::sleep_for(kRetryPause);
            m_connection.reset(xcb_connect(nullptr, nullptr));
            const int error = xcb_connection_has_error(m_connection.get());
            if (error == 0)
                return;
            if (error != XCB_CONN_ERROR)
                break;  // no DISPLAY, or one that names no server: trying again cannot help
        }
        m_missing = true;
    }

    bool missing() const { return m_missing; }
    // Once Qt holds a connection of its own.
    void release() { m_connection.reset(); }

private:
    static constexpr int kAttempts = 20;
    static constexpr std::chrono::milliseconds kRetryPause{50};
    struct Disconnect {
        void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
    };
    std::unique_ptr<xcb_connection_t, Disconnect> m_connection;
    bool m_missing = false;
};

// Auto: the screen's own device pixel ratio, rounded down.
constexpr int kAutoScale = 0;

// A whole number of screen pixels per game pixel, from 1 to 8, or "auto"; -1 for anything else.
int parseScale(const QString& text)
{
    if (text == QStringLiteral("auto"))
        return kAutoScale;
    bool ok = false;
    const int scale = text.toInt(&ok);
    return ok && scale >= 1 && scale <= 8 ? scale : -1;
}

// The scale asked for by --scale N (or --scale=N), else by "scale=" in tobi-game.conf in the
// user's configuration folder, else auto. Exits with the usage on a bad value.
int askedScale(int argc, char** argv)
{
    std::optional<QString> text;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QStringLiteral("--scale"))
            text = i + 1 < argc ? QString::fromLocal8Bit(argv[++i]) : QString();
        else if (arg.startsWith(QStringLiteral("--scale=")))
            text = arg.mid(8);
    }
    if (!text) {
        const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        text = QSettings(config + QStringLiteral("/tobi-game.conf"), QSettings::IniFormat)
                   .value(QStringLiteral("scale"), QStringLiteral("auto"))
                   .toString();
    }
    const int scale = parseScale(*text);
    if (scale < 0) {
        std::fprintf(stderr, "usage: tobi-game [--scale N|auto]   (N from 1 to 8)\n");
        std::exit(2);
    }
    return scale;
}

// Every window, text and picture grows by the scale; Qt draws pictures unsmoothed, so each game
// pixel is a block of scale x scale screen pixels, and reports the mouse in game pixels. Auto
// takes the screen's own device pixel ratio, rounded down.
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

// Auto's scale on this screen: its device pixel ratio rounded down, and smaller while the screen
// would then be too small for the game.
int autoScale(const QScreen& screen)
{
    const double ratio = screen.devicePixelRatio();
    const double deviceHeight = screen.geometry().height() * ratio;
    int scale = std::max(1, int(ratio));
    while (scale > 1 && deviceHeight / scale < kGameScreenHeight)
        --scale;
    return scale;
}

} // namespace

int main(int argc, char** argv)
{
    const int scale = askedScale(argc, argv);
    // Kept before Qt takes out its own options, for starting again at another scale.
    std::vector<char*> args(argv, argv + argc);
    DisplayCheck displayCheck(platformName(argc, argv));
    if (displayCheck.missing()) {
        const char* display = std::getenv("DISPLAY");
        std::cerr << "tobi-game: cannot open a display"
                  << (display && *display ? std::string(" (DISPLAY is ") + display + ")" : std::string(" (DISPLAY is not set)"))
                  << "\n";
        return 1;
    }
    NoRuntimeFolderFallback runtimeFolder;
    // The audio device opens while Qt connects to the display: the splash comes up sooner.
    std::future<std::unique_ptr<SdlAudio>> audio;
    if (!runtimeFolder.active())
        audio = SdlAudio::openInBackground();
    applyScale(scale);
    QApplication app(argc, argv);
    displayCheck.release();
    runtimeFolder.restore();
    if (!audio.valid())
        audio = SdlAudio::openInBackground();
    QApplication::setApplicationDisplayName(QStringLiteral("Tobi Game"));
    // Wayland compositors take the icon from the desktop entry and group the windows under it.
    QGuiApplication::setDesktopFileName(QStringLiteral(TOBI_APP_ID));
    QApplication::setQuitOnLastWindowClosed(false);

    // Qt's factor is fixed once Qt has started. When auto's scale differs from it (Qt kept a
    // fractional factor, or the screen is too small at its own), the program starts again with it.
    QScreen* screen = screenWithPointer();
    if (scale == kAutoScale && screen && autoScale(*screen) != screen->devicePixelRatio()) {
        std::string option = "--scale=" + std::to_string(autoScale(*screen));
        args.push_back(option.data());
        args.push_back(nullptr);
        execv("/proc/self/exe", args.data());
    }

    installFontSubstitutions();
    QtBackend backend(audio.get(), dataFolder());
    Runtime runtime(backend);
    backend.attach(runtime);
    return runtime.run([&runtime] { runtime.scene<Musique>(); });
}
