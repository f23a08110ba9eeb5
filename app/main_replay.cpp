// SPDX-License-Identifier: GPL-3.0-or-later
// tobi-replay [--record FILE] SCRIPT: plays the real game on the headless backend and prints its
// trace; --record writes the run as a script of its own, as the game's --record does.
#include "app/ScriptedGame.h"
#include "runtime/OutputFile.h"
#include "runtime/ScriptRecorder.h"
#include "runtime/qt/Fonts.h"
#include "runtime/qt/NoRuntimeFolderFallback.h"
#include "runtime/qt/NoSessionBusLaunch.h"
#include "runtime/sdl/SdlAudio.h"
#include "sound/Suoni.h"

#include <QGuiApplication>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

using namespace rt;

int main(int argc, char** argv)
{
    std::string recordPath;
    if (argc == 4 && std::strcmp(argv[1], "--record") == 0 && argv[2][0] != '\0')
        recordPath = argv[2];
    else if (argc != 2) {
        std::cerr << "usage: tobi-replay [--record FILE] SCRIPT (or - for standard input)\n";
        return 2;
    }
    const std::string path = argv[argc - 1];
    const auto cannotRead = [&path](const std::string& why) {
        std::cerr << "tobi-replay: cannot read " << path << ": " << why << "\n";
        return 2;
    };
    std::ifstream file;
    if (path != "-") {
        std::error_code ignored;
        if (std::filesystem::is_directory(path, ignored))
            return cannotRead(std::strerror(EISDIR));
        file.open(path);
        if (!file)
            return cannotRead(std::strerror(errno));
    }
    std::istream& in = path == "-" ? std::cin : file;
    Script script = parseScript(in);
    if (!script.unreadable.empty())
        return cannotRead(script.unreadable);
    if (in.bad())
        return cannotRead("read error");

    // Nothing is shown and nothing is heard: the trace is the output.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    int qtArgc = 1;
    NoRuntimeFolderFallback runtimeFolder;
    noSessionBusLaunch();
    QGuiApplication app(qtArgc, argv);
    runtimeFolder.restore();
    installFontSubstitutions();

    SdlAudio lengths;
    ScriptedGame game(std::move(script), std::cout, lengths);
    Runtime& runtime = game.runtime();
    const HeadlessBackend& backend = game.backend();
    // A replay plays no music and not every effect: each file gets the game's checks now, so a
    // damaged install shows on stderr, one line a file, whatever the script plays.
    for (const char* effect : Suoni::kEffectFiles)
        lengths.checkEffect(runtime.programPath(effect));
    for (const char* track : Suoni::kMusicFiles)
        lengths.checkMusic(runtime.programPath(track));
    // The recording keeps its end line: a run that stopped at its limit replays to the same point.
    OutputFile recordFile;
    std::optional<ScriptRecorder> recorder;
    if (!recordPath.empty()) {
        if (const std::string why = recordFile.open(recordPath); !why.empty()) {
            std::cerr << "tobi-replay: cannot write the recording to " << recordPath << ": " << why << "\n";
            return 2;
        }
        recorder.emplace(runtime, recordFile, "tobi-replay");
        runtime.setObserver(&*recorder);
    }
    const int code = game.play();
    if (recorder)
        recorder->endAt(runtime.nowMs());
    if (backend.writeFailed()) {
        std::cerr << "tobi-replay: cannot write the trace: " << std::strerror(backend.writeError()) << "\n";
        return HeadlessBackend::kWriteFailedStatus;
    }
    return backend.failed() ? 1 : code;
}
