// SPDX-License-Identifier: GPL-3.0-or-later
// The common ground of the play scenes.
#include "shell/PlayScene.h"

#include "lang/Lingue.h"
#include "runtime/Runtime.h"
#include "lang/QuitConfirmation.h"
#include "lang/Speech.h"
#include "sound/Suoni.h"

using namespace rt;

// The three module references are fetched once here and kept for the scene's life, so lingue(),
// suoni() and speech() make no lookup of their own.
PlayScene::PlayScene(Runtime& runtime, const char* name, float clientWidthTwips, float clientHeightTwips,
                     std::string background)
    : Scene(runtime, name), m_lingue(runtime.module<Lingue>()), m_suoni(runtime.module<Suoni>()),
      m_speech(runtime.module<Speech>())
{
    clientWidth = clientWidthTwips;
    clientHeight = clientHeightTwips;
    border = Border::FixedSingle;
    startPosition = StartPosition::CenterScreen;
    picture = std::move(background);
    icon = "icon";
}

// The spoken name comes from Speech, looked up by this scene's own name.
std::string PlayScene::spokenName() const { return m_speech.spokenName(name()); }

// Asks the same question as Esc does, and leaves the answer in QuitAnswer.
void PlayScene::closeRequested() { ConfirmQuit(runtime(), QuitAnswer); }

void PlayScene::keyDown(int keyCode, int shift)
{
    // The quit question comes first, so sceneKeyDown sees the key only after ConfirmQuitOnEsc has
    // returned.
    ConfirmQuitOnEsc(runtime(), keyCode, QuitAnswer);
    sceneKeyDown(keyCode, shift);
}
