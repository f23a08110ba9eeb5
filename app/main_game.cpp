// SPDX-License-Identifier: GPL-3.0-or-later
// tobi-game [--scale N|auto] [--volume N] [--mute] [--speak] [--trace FILE [--trace-ticks]]
// [--record FILE] [--help] [--version]:
// starting the program means loading the hidden music host.
#include "runtime/qt/NoRuntimeFolderFallback.h"
#include "runtime/qt/NoSessionBusLaunch.h"
#include "runtime/qt/ProgramFolder.h"
#include "runtime/Runtime.h"
#include "runtime/OutputFile.h"
#include "runtime/ScriptRecorder.h"
#include "runtime/qt/Fonts.h"
#include "runtime/qt/OneGame.h"
#include "runtime/qt/QtBackend.h"
#include "runtime/qt/QtVoice.h"
#include "shell/Musique.h"
#include "story/GameStory.h"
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
#include <set>
#include <string>
#include <vector>

#include <xcb/xcb.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <future>
#include <iostream>
#include <memory>
#include <thread>

#include <unistd.h>

using namespace rt;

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

constexpr const char* kUsage =
    "usage: tobi-game [--scale N|auto] [--volume N] [--mute] [--speak] [--trace FILE [--trace-ticks]]\n"
    "                 [--record FILE] [--help] [--version]\n";

void printHelp()
{
    std::printf("%s\n"
                "Tobi Game: guide Tobi, a footballer, through his match day.\n\n"
                "  --scale N|auto  draw every game pixel as N x N screen pixels (1 to 8); auto, the\n"
                "                  default, takes the screen's own scale factor\n"
                "  --volume N      play sound at N per cent of the full volume (0 to 100, default 100)\n"
                "  --mute          start with all sound off; Ctrl+M switches it on and off at any time\n"
                "  --speak         read aloud every line of the story, the quit question, the language\n"
                "                  list, the countdown and the penalty's outcome, in the chosen\n"
                "                  language's voice (speech-dispatcher)\n"
                "  --trace FILE    write what happens (scenes, boxes, sounds) to FILE as it happens,\n"
                "                  in tobi-replay's trace lines, timed in real milliseconds since the\n"
                "                  story began; - is standard error\n"
                "  --trace-ticks   with --trace, add a line for every timer tick\n"
                "  --record FILE   write the session to FILE as a replay script as it is played:\n"
                "                  tobi-replay FILE plays the same story\n"
                "  --help          print this help and exit\n"
                "  --version       print the version and exit\n\n"
                "Lines in ~/.config/tobi-game.conf set the defaults: scale=N, volume=N, music=off (effects\n"
                "only) and speak=1.\n"
                "Qt's own options (-platform NAME, -display DISPLAY, ...) are taken too.\n",
                kUsage);
}

// Qt's own command-line options, which QApplication takes out of the arguments; those of the
// first list take a value. Qt accepts them with one dash or two.
bool isQtOption(std::string option, bool& takesValue)
{
    static const std::set<std::string> withValue = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                                     "qwindowgeometry", "qwindowicon", "qwindowtitle", "display",
                                                     "geometry", "style", "stylesheet", "session", "name", "title"};
    static const std::set<std::string> alone = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
    if (option.rfind("--", 0) == 0)
        option.erase(0, 1);
    if (option.size() < 2 || option[0] != '-')
        return false;
    option.erase(0, 1);
    const std::size_t equals = option.find('=');
    const std::string name = option.substr(0, equals);
    takesValue = withValue.contains(name) && equals == std::string::npos;
    return withValue.contains(name) || (alone.contains(name) && equals == std::string::npos);
}

struct CommandLine {
    std::optional<QString> scale;  // --scale's value, when given
    std::optional<std::string> trace;   // --trace's file
    bool traceTicks = false;
    std::optional<std::string> record;  // --record's file
    std::optional<QString> volume;      // --volume's value, when given
    bool mute = false;
    bool speak = false;
    bool help = false;
    bool version = false;
    std::string error;  // what was wrong with the arguments, empty when nothing
};

CommandLine readCommandLine(int argc, char** argv)
{
    CommandLine line;
    for (int i = 1; i < argc && line.error.empty(); ++i) {
        const std::string arg = argv[i];
        bool takesValue = false;
        if (arg == "--help" || arg == "-h")
            line.help = true;
        else if (arg == "--version")
            line.version = true;
        else if (arg == "--scale" && i + 1 < argc)
            line.scale = QString::fromLocal8Bit(argv[++i]);
        else if (arg == "--scale")
            line.error = "--scale needs a value";
        else if (arg.rfind("--scale=", 0) == 0)
            line.scale = QString::fromLocal8Bit(argv[i]).mid(8);
        else if (arg == "--volume" && i + 1 < argc)
            line.volume = QString::fromLocal8Bit(argv[++i]);
        else if (arg == "--volume")
            line.error = "--volume needs a value";
        else if (arg.rfind("--volume=", 0) == 0)
            line.volume = QString::fromLocal8Bit(argv[i]).mid(9);
        else if (arg == "--mute")
            line.mute = true;
        else if (arg == "--speak")
            line.speak = true;
        else if ((arg == "--trace" || arg == "--record") && (i + 1 >= argc || argv[i + 1][0] == '\0'))
            line.error = arg + " needs a file";
        else if (arg == "--trace")
            line.trace = argv[++i];
        else if (arg == "--record")
            line.record = argv[++i];
        else if (arg == "--trace-ticks")
            line.traceTicks = true;
        else if (isQtOption(arg, takesValue) && takesValue && i + 1 >= argc)
            line.error = arg + " needs a value";
        else if (isQtOption(arg, takesValue))
            i += takesValue ? 1 : 0;
        else
            line.error = "unknown option " + arg;
    }
    if (line.error.empty() && line.traceTicks && !line.trace)
        line.error = "--trace-ticks needs --trace FILE";
    return line;
}

// Opens a file the game writes as it goes (the trace, the recording); exits when it cannot.
void openOutput(OutputFile& file, const std::string& path, const char* what)
{
    if (const std::string why = file.open(path); !why.empty()) {
        std::fprintf(stderr, "tobi-game: cannot write the %s to %s: %s\n", what, path.c_str(), why.c_str());
        std::exit(1);
    }
}

// --trace: the replay's trace lines, stamped with the real clock, and with --trace-ticks a line
// for every timer tick.
void startTrace(const CommandLine& line, OutputFile& file, QtBackend& backend, Runtime& runtime)
{
    if (!line.trace)
        return;
    backend.setTraceSink([&file](double realMs, const std::string& text) {
        file.append(std::to_string(std::llround(realMs)) + " " + text + "\n");
    });
    if (line.traceTicks)
        runtime.scheduler().watchTicks([&backend, &runtime](const Timer& timer, double due) {
            runtime.trace(traceline::tick(timer.scene().name() + "." + timer.id().text(), timer.interval, due,
                                          backend.realNowMs()));
        });
}

QSettings userSettings()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QSettings(config + QStringLiteral("/tobi-game.conf"), QSettings::IniFormat);
}

[[noreturn]] void usageError(const char* what)
{
    std::fprintf(stderr, "tobi-game: %s\n%s", what, kUsage);
    std::exit(2);
}

// How the game sounds: the options, else the configuration file's volume=, music= and speak=.
struct SoundChoice {
    int volume = 100;
    bool mute = false;
    bool musicOff = false;
    bool speak = false;
};

// Exits with the usage on a value it does not know.
SoundChoice askedSound(const CommandLine& line)
{
    const QSettings settings = userSettings();
    SoundChoice sound;
    const QString volume = line.volume.value_or(settings.value(QStringLiteral("volume"), QStringLiteral("100")).toString());
    bool ok = false;
    sound.volume = volume.trimmed().toInt(&ok);
    if (!ok || sound.volume < 0 || sound.volume > 100)
        usageError("the volume is a whole number from 0 to 100");
    const QString music = settings.value(QStringLiteral("music"), QStringLiteral("on")).toString();
    if (music != QStringLiteral("on") && music != QStringLiteral("off"))
        usageError("music= in tobi-game.conf is on or off");
    sound.musicOff = music == QStringLiteral("off");
    const QString speak = settings.value(QStringLiteral("speak"), QStringLiteral("0")).toString();
    if (speak != QStringLiteral("0") && speak != QStringLiteral("1"))
        usageError("speak= in tobi-game.conf is 1 or 0");
    sound.speak = line.speak || speak == QStringLiteral("1");
    sound.mute = line.mute;
    return sound;
}

// The scale asked for by --scale N (or --scale=N), else by "scale=" in tobi-game.conf in the
// user's configuration folder, else auto. Exits with the usage on a bad value.
int askedScale(const CommandLine& line)
{
    std::optional<QString> text = line.scale;
    if (!text)
        text = userSettings().value(QStringLiteral("scale"), QStringLiteral("auto")).toString();
    const int scale = parseScale(*text);
    if (scale < 0) {
        std::fprintf(stderr, "tobi-game: the scale is a whole number from 1 to 8, or auto\n%s", kUsage);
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

// The largest scale up to `wanted` at which the screen is still tall enough for the game; 1 when
// none is (the splash then says so).
int scaleThatFits(const QScreen& screen, int wanted)
{
    const double deviceHeight = screen.geometry().height() * screen.devicePixelRatio();
    int scale = std::max(1, wanted);
    while (scale > 1 && deviceHeight / scale < kGameScreenHeight)
        --scale;
    return scale;
}

// Auto's scale on this screen: its device pixel ratio rounded down, and smaller while the screen
// would then be too small for the game.
int autoScale(const QScreen& screen) { return scaleThatFits(screen, int(screen.devicePixelRatio())); }

// Qt's factor is fixed once Qt has started: the program starts again with the scale it needs.
[[noreturn]] void startAgainAtScale(std::vector<char*> args, int scale)
{
    std::string option = "--scale=" + std::to_string(scale);
    args.push_back(option.data());
    args.push_back(nullptr);
    execv("/proc/self/exe", args.data());
    std::perror("tobi-game: cannot start again at another scale");
    std::exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    const CommandLine line = readCommandLine(argc, argv);
    if (!line.error.empty()) {
        std::fprintf(stderr, "tobi-game: %s\n%s", line.error.c_str(), kUsage);
        return 2;
    }
    if (line.help) {
        printHelp();
        return 0;
    }
    if (line.version) {
        std::printf("tobi-game %s\n", TOBI_VERSION);
        return 0;
    }
    const int scale = askedScale(line);
    const SoundChoice sound = askedSound(line);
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
    // Before any thread starts: the environment is changed here.
    noSessionBusLaunch();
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

    // When auto's scale differs from Qt's factor (Qt kept a fractional factor, or the screen is
    // too small at its own), the program starts again with it. A scale asked for that leaves the
    // screen too small for the game falls back to the largest that fits.
    if (QScreen* screen = screenWithPointer()) {
        if (scale == kAutoScale && autoScale(*screen) != screen->devicePixelRatio())
            startAgainAtScale(args, autoScale(*screen));
        if (scale != kAutoScale && scaleThatFits(*screen, scale) != scale) {
            const QSize pixels = screen->geometry().size() * screen->devicePixelRatio();
            std::fprintf(stderr, "tobi-game: scale %d does not fit a screen of %d x %d pixels; playing at scale %d\n",
                         scale, pixels.width(), pixels.height(), scaleThatFits(*screen, scale));
            startAgainAtScale(args, scaleThatFits(*screen, scale));
        }
    }

    // A second start on this desktop brings the running game to the front and ends.
    OneGame oneGame;
    if (oneGame.anotherGameRuns())
        return 0;

    OutputFile traceFile;
    OutputFile recordFile;
    if (line.trace)
        openOutput(traceFile, *line.trace, "trace");
    if (line.record)
        openOutput(recordFile, *line.record, "recording");

    installFontSubstitutions();
    std::unique_ptr<SdlAudio> device = audio.get();
    device->setVolume(sound.volume);
    device->silenceMusic(sound.musicOff);
    // Only asked for, the voice starts its engine on a thread of its own.
    std::optional<QtVoice> voice;
    if (sound.speak)
        voice.emplace(sound.volume);
    QtBackend backend(std::move(device), dataFolder());
    Runtime runtime(backend);
    if (sound.mute)
        runtime.setMuted(true);
    if (voice)
        runtime.setVoice(&*voice);
    Transitions::install(runtime, gameStory(runtime));
    oneGame.onShowRequest([&backend] { backend.bringToFront(); });
    startTrace(line, traceFile, backend, runtime);
    std::optional<ScriptRecorder> recorder;
    if (line.record) {
        recorder.emplace(runtime, recordFile, std::string("tobi-game ") + TOBI_VERSION);
        runtime.setObserver(&*recorder);
    }
    backend.startClock();
    const int status = runtime.run([&runtime] { runtime.scene<Musique>(); });
    if (recorder) {
        recorder->finish();
        runtime.setObserver(nullptr);
    }
    return status;
}
