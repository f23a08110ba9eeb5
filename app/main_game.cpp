// tobi-game: starting the program means loading the hidden music host.
#include "runtime/NoRuntimeFolderFallback.h"
#include "runtime/Runtime.h"
#include "runtime/qt/Fonts.h"
#include "runtime/qt/QtBackend.h"
#include "shell/Musique.h"
#include "sound/SdlAudio.h"

#include <QApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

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
bool displayMissing(const std::string& platform)
{
    if (platform != "xcb" && platform.rfind("xcb:", 0) != 0)
        return false;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool missing = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    return missing;
}

} // namespace

int main(int argc, char** argv)
{
    if (displayMissing(platformName(argc, argv))) {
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
    // Whole scale factors only: fractional ones blur the pixel art.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, argv);
    runtimeFolder.restore();
    if (!audio.valid())
        audio = SdlAudio::openInBackground();
    QApplication::setApplicationDisplayName(QStringLiteral("Tobi Game"));
    QApplication::setQuitOnLastWindowClosed(false);
    installFontSubstitutions();

    QtBackend backend(audio.get());
    Runtime runtime(backend);
    backend.attach(runtime);
    return runtime.run([&runtime] { runtime.scene<Musique>(); });
}
