// tobi-replay SCRIPT: plays the real game on the headless backend and prints its trace.
#include "runtime/qt/NoRuntimeFolderFallback.h"
#include "runtime/qt/ProgramFolder.h"
#include "runtime/Runtime.h"
#include "runtime/headless/HeadlessBackend.h"
#include "runtime/qt/Fonts.h"
#include "story/GameScenes.h"
#include "shell/Musique.h"
#include "story/GameStory.h"
#include "runtime/sdl/SdlAudio.h"

#include <QGuiApplication>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: tobi-replay SCRIPT (or - for standard input)\n";
        return 2;
    }
    const std::string path = argv[1];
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
    QGuiApplication app(qtArgc, argv);
    runtimeFolder.restore();
    installFontSubstitutions();

    SdlAudio lengths;
    HeadlessBackend backend(std::move(script), std::cout, lengths, runningProgramFolder());
    Runtime runtime(backend);
    Transitions::install(runtime, gameStory(runtime));
    runtime.scenes().addSceneNames(gameSceneNames());
    const int code = runtime.run([&runtime] { runtime.scene<Musique>(); });
    if (backend.writeFailed()) {
        std::cerr << "tobi-replay: cannot write the trace: " << std::strerror(backend.writeError()) << "\n";
        return HeadlessBackend::kWriteFailedStatus;
    }
    return backend.failed() ? 1 : code;
}
