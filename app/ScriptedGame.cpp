// SPDX-License-Identifier: GPL-3.0-or-later
// The game on a script: the story, its scenes and the script's start, set up once for the replay
// tool and for the fuzz target that plays any script.
#include "app/ScriptedGame.h"

#include "runtime/qt/ProgramFolder.h"
#include "shell/Musique.h"
#include "story/GameScenes.h"
#include "story/GameStory.h"
#include "story/LateStarts.h"

#include <utility>

using namespace rt;

namespace {

// The late start a script's `start` line names, or nothing: none named, or (with an error for the
// trace) a scene or a language the game cannot start at.
const LateStart* lateStartOf(Script& script)
{
    if (!script.start)
        return nullptr;
    const ScriptStart& start = *script.start;
    if (const LateStart* late = findLateStart(start.scene, start.language))
        return late;
    script.errors.push_back("line " + std::to_string(start.lineNumber) + ": " + kLateStartRule + ": " + start.line);
    return nullptr;
}

} // namespace

ScriptedGame::ScriptedGame(Script script, std::ostream& trace, Audio& lengths)
    : m_late(lateStartOf(script)), m_language(m_late ? script.start->language : ""), m_speak(script.speak),
      m_mute(script.mute), m_backend(std::move(script), trace, lengths, runningProgramFolder()), m_runtime(m_backend)
{
    Transitions::install(m_runtime, gameStory(m_runtime));
    m_runtime.scenes().addSceneNames(gameSceneNames());
    if (m_speak)
        m_runtime.setVoice(&m_voice);
    if (m_mute)
        m_runtime.setMuted(true);
}

int ScriptedGame::play()
{
    return m_runtime.run([&] {
        if (m_late)
            startAt(m_runtime, *m_late, m_language);
        else {
            m_runtime.scene<Musique>();
            picturesAheadOfThePicker(m_runtime);
        }
    });
}
