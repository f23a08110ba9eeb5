// SPDX-License-Identifier: GPL-3.0-or-later
// tobi-from-scene GAME_FOLDER SCENE: the real game in real windows, started in English over the
// black backdrop at a later play scene (Credits or MezzoStadio), so that a real-window test gets
// there in seconds instead of playing the story. GAME_FOLDER holds the sound files.
#include "lang/Lingue.h"
#include "lang/Transitions.h"
#include "runtime/Runtime.h"
#include "runtime/qt/Fonts.h"
#include "runtime/qt/QtBackend.h"
#include "runtime/sdl/SdlAudio.h"
#include "lang/Inizio.h"
#include "story/GameStory.h"

#include <QApplication>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

using namespace rt;

int main(int argc, char** argv)
{
    const std::map<std::string, void (Transitions::*)()> starts = {
        {"Credits", &Transitions::GoToCredits},
        {"MezzoStadio", &Transitions::GoToMezzoStadio},
    };
    const auto start = argc == 3 ? starts.find(argv[2]) : starts.end();
    if (start == starts.end()) {
        std::fprintf(stderr, "usage: tobi-from-scene GAME_FOLDER Credits|MezzoStadio\n");
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Tobi Game"));
    QApplication::setQuitOnLastWindowClosed(false);
    installFontSubstitutions();
    QtBackend backend(std::make_unique<SdlAudio>(), argv[1]);
    Runtime runtime(backend);
    Transitions::install(runtime, gameStory(runtime));
    backend.startClock();
    return runtime.run([&runtime, transition = start->second] {
        Lingue& lingue = runtime.module<Lingue>();
        lingue.LoadMessages();
        lingue.SelectedLanguage = "English";
        runtime.scene<Inizio>().show();
        Transitions::follow(runtime, transition);
    });
}
