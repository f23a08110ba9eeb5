// SPDX-License-Identifier: GPL-3.0-or-later
// tobi-replay [--record FILE] SCRIPT: plays the real game on the headless backend and prints its
// trace; --record writes the run as a script of its own, as the game's --record does.
#include "runtime/qt/NoRuntimeFolderFallback.h"
#include "runtime/qt/NoSessionBusLaunch.h"
#include "runtime/qt/ProgramFolder.h"
#include "runtime/Runtime.h"
#include "runtime/OutputFile.h"
#include "runtime/ScriptRecorder.h"
#include "runtime/Voice.h"
#include "runtime/headless/HeadlessBackend.h"
#include "runtime/qt/Fonts.h"
#include "story/GameScenes.h"
#include "shell/Musique.h"
#include "story/GameStory.h"
#include "runtime/sdl/SdlAudio.h"
#include "lang/Lingue.h"
#include "scenes/But.h"
#include "scenes/Credits.h"
#include "scenes/MezzoStadio.h"
#include "scenes/UscitaST.h"
#include "shell/Inizio.h"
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

namespace {

// The late scenes a script may start at, and how to start there: the globals and the music as the
// story leaves them on its way there (road question answered Yes, slalom won, a goal and the
// second button on "Retry?"), then the scene over the backdrop, as the story shows it.
struct LateStart {
    const char* scene;
    void (*lastLookUp)(Lingue&);  // the line the story looked up last
    const char* dialogAnswer;
    int shotTaken;
    const char* music;
    void (*show)(Runtime&);
};

template <class Scene> void showModal(Runtime& runtime) { runtime.scene<Scene>().showModal(); }

const LateStart kLateStarts[] = {
    {MezzoStadio::kName, [](Lingue& l) { l.MsgCoachGreeting(); }, "Niente", kFalse, "\\SndStade", showModal<MezzoStadio>},
    {But::kName, [](Lingue& l) { l.MsgSlalomRules(); }, "Niente", kFalse, "\\SndStade", showModal<But>},
    {UscitaST::kName, [](Lingue& l) { l.MsgSlalomRules(); }, "No", kTrue, "\\SndStade", showModal<UscitaST>},
    {Credits::kName, [](Lingue& l) { l.MsgSlalomRules(); }, "No", kTrue, "\\Sndexit", showModal<Credits>},
};

// The late start a script's `start` line names, or nothing: none named, or (with an error for the
// trace) a scene or a language the game cannot start at.
const LateStart* lateStartOf(Script& script)
{
    if (!script.start)
        return nullptr;
    const ScriptStart& start = *script.start;
    for (const LateStart& s : kLateStarts)
        if (start.scene == s.scene && Lingue::isLanguage(start.language))
            return &s;
    script.errors.push_back("line " + std::to_string(start.lineNumber)
                            + ": start takes MezzoStadio, But, UscitaST or Credits, and a language of the picker: " + start.line);
    return nullptr;
}

void startAt(Runtime& runtime, const LateStart& late, const std::string& language)
{
    Lingue& lingue = runtime.module<Lingue>();
    lingue.LoadMessages();
    lingue.SelectedLanguage = language;
    late.lastLookUp(lingue);
    lingue.DialogAnswer = late.dialogAnswer;
    lingue.ShotTaken = late.shotTaken;
    runtime.module<Suoni>().SetMusic(late.music);
    runtime.scene<Inizio>().show();
    late.show(runtime);
}

// A replay reads nothing aloud: its trace says what would be read.
class SilentVoice final : public Voice {
public:
    void say(const std::string&, const std::string&) override {}
    void stop() override {}
};

} // namespace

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
    const LateStart* late = lateStartOf(script);
    const std::string language = late ? script.start->language : "";
    const bool speak = script.speak;
    const bool mute = script.mute;
    HeadlessBackend backend(std::move(script), std::cout, lengths, runningProgramFolder());
    Runtime runtime(backend);
    Transitions::install(runtime, gameStory(runtime));
    runtime.scenes().addSceneNames(gameSceneNames());
    SilentVoice voice;
    if (speak)
        runtime.setVoice(&voice);
    if (mute)
        runtime.setMuted(true);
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
    const int code = runtime.run([&] {
        if (late)
            startAt(runtime, *late, language);
        else
            runtime.scene<Musique>();
    });
    if (recorder)
        recorder->endAt(runtime.nowMs());
    if (backend.writeFailed()) {
        std::cerr << "tobi-replay: cannot write the trace: " << std::strerror(backend.writeError()) << "\n";
        return HeadlessBackend::kWriteFailedStatus;
    }
    return backend.failed() ? 1 : code;
}
