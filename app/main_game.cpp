// SPDX-License-Identifier: GPL-3.0-or-later
// tobi-game [--scale N|auto] [--volume N] [--mute] [--speak] [--trace FILE [--trace-ticks]]
// [--record FILE] [--help] [--version]:
// starting the program means loading the hidden music host.
#include "app/CommandLine.h"
#include "app/CrashReport.h"
#include "app/DisplayCheck.h"
#include "app/ScreenScale.h"
#include "app/Settings.h"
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
#include <QStandardPaths>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

using namespace rt;

namespace {

// The sound and music files lie beside the program in the build tree, and in the data folder
// (TOBI_DATA_FROM_BIN, relative to the program) once installed. With neither the game says once
// where it looked and goes on without sound.
std::string dataFolder()
{
    // The folder as bytes: its name need not be valid text.
    std::string program = runningProgramFolder();
    const std::string installed = std::filesystem::path(program + "/" TOBI_DATA_FROM_BIN).lexically_normal().string();
    for (const std::string& folder : {program, installed}) {
        if (::access((folder + "/SndMaison").c_str(), F_OK) == 0)
            return folder;
    }
    std::fprintf(stderr, "tobi-game: no sound files in %s nor in %s\n", program.c_str(), installed.c_str());
    return program;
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

// ~/.config/tobi-game.conf, or the same file under XDG_CONFIG_HOME.
std::string settingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString() + "/tobi-game.conf";
}

// What was wrong with the command line, and the usage: the status to end with.
int usageError(const std::string& what)
{
    std::fprintf(stderr, "tobi-game: %s\n%s", what.c_str(), kUsage);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // Before any thread starts: the environment is read and changed here.
    const bool again = startedAgain();
    // A trace or recording whose reader went away fails its write (and is closed) instead of
    // ending the game.
    std::signal(SIGPIPE, SIG_IGN);
    reportCrashes();
    const CommandLine line = readCommandLine(argc, argv);
    if (!line.error.empty())
        return usageError(line.error);
    if (line.help) {
        printHelp();
        return 0;
    }
    if (line.version) {
        std::printf("tobi-game %s\n", TOBI_VERSION);
        return 0;
    }
    // A bad value on the command line is the player's typing and stops the program; a bad line in
    // the settings file is named (once: not again after starting at another scale) and skipped.
    const FileSettings file = readSettingsFile(settingsPath());
    if (!again)
        for (const std::string& warning : file.warnings)
            std::fprintf(stderr, "tobi-game: %s\n", warning.c_str());
    const Choices choices = chooseSettings(line, file);
    if (!choices.error.empty())
        return usageError(choices.error);
    // Kept before Qt takes out its own options, for starting again at another scale.
    const std::vector<char*> args(argv, argv + argc);
    DisplayCheck displayCheck(platformName(argc, argv), qtOptionValue(argc, argv, "display"));
    if (displayCheck.missing()) {
        std::cerr << displayCheck.message() << "\n";
        return 1;
    }
    NoRuntimeFolderFallback runtimeFolder;
    // Before any thread starts: the environment is changed here.
    noSessionBusLaunch();
    // The audio device opens while Qt connects to the display: the splash comes up sooner.
    std::future<std::unique_ptr<SdlAudio>> audio;
    if (!runtimeFolder.active())
        audio = SdlAudio::openInBackground();
    applyScale(choices.scale);
    QApplication app(argc, argv);
    displayCheck.release();
    runtimeFolder.restore();
    if (!audio.valid())
        audio = SdlAudio::openInBackground();
    QApplication::setApplicationDisplayName(QStringLiteral("Tobi Game"));
    // Wayland compositors take the icon from the desktop entry and group the windows under it.
    QGuiApplication::setDesktopFileName(QStringLiteral(TOBI_APP_ID));
    QApplication::setQuitOnLastWindowClosed(false);
    startAgainIfScaleMisfits(choices.scale, args);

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
    device->setVolume(choices.volume);
    device->silenceMusic(choices.musicOff);
    // Only asked for, the voice starts its engine on a thread of its own.
    std::optional<QtVoice> voice;
    if (choices.speak)
        voice.emplace(choices.volume);
    QtBackend backend(std::move(device), dataFolder());
    backend.setWindowed(choices.window);
    Runtime runtime(backend);
    if (choices.mute)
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
    const int status = runtime.run([&runtime] {
        runtime.scene<Musique>();
        picturesAheadOfThePicker(runtime);
    });
    if (recorder) {
        recorder->finish();
        runtime.setObserver(nullptr);
    }
    return status;
}
