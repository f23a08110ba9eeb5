// SPDX-License-Identifier: GPL-3.0-or-later
// What every play scene shares: the window style of the story's scenes, the quit confirmation
// on Esc before the scene's own keys, and the game's modules.
#pragma once

#include "runtime/Scene.h"

class Lingue;
class Speech;
class Suoni;

class PlayScene : public rt::Scene {
public:
    PlayScene(rt::Runtime& runtime, const char* name, float clientWidthTwips, float clientHeightTwips, std::string background);

    // Esc asks whether to quit; then, unless the player said Yes, the scene's own keys.
    void keyDown(int keyCode, int shift) final;
    // Closing the window from the desktop asks as Esc does.
    void closeRequested() final;

    // Where the player is, in the chosen language.
    std::string spokenName() const override;

    int QuitAnswer = 0;

protected:
    virtual void sceneKeyDown(int /*keyCode*/, int /*shift*/) {}

    Lingue& lingue() const { return m_lingue; }
    Suoni& suoni() const { return m_suoni; }
    Speech& speech() const { return m_speech; }

private:
    Lingue& m_lingue;
    Suoni& m_suoni;
    Speech& m_speech;
};
