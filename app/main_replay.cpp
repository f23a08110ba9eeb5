// tobi-replay SCRIPT: plays the real game on the headless backend and prints its trace.
#include "runtime/Runtime.h"
#include "runtime/headless/HeadlessBackend.h"
#include "runtime/qt/Fonts.h"
#include "shell/Musique.h"
#include "sound/SdlAudio.h"

#include <QGuiApplication>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: tobi-replay SCRIPT (or - for standard input)\n";
        return 2;
    }
    const std::string path = argv[1];
    std::ifstream file;
    if (path != "-") {
        file.open(path);
        if (!file) {
            std::cerr << "tobi-replay: cannot read " << path << ": " << std::strerror(errno) << "\n";
            return 2;
        }
    }
    std::istream& in = path == "-" ? std::cin : file;
    Script script = parseScript(in);
    if (in.bad()) {
        std::cerr << "tobi-replay: cannot read " << path << "\n";
        return 2;
    }

    // Nothing is shown and nothing is heard: the trace is the output.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    installFontSubstitutions();

    SdlAudio lengths;
    HeadlessBackend backend(std::move(script), std::cout, lengths, QCoreApplication::applicationDirPath().toStdString());
    Runtime runtime(backend);
    backend.attach(runtime);
    backend.reportScriptErrors();
    const int code = runtime.run([&runtime] { runtime.scene<Musique>(); });
    std::cout.flush();
    return backend.failed() ? 1 : code;
}
