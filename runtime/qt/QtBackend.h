// SPDX-License-Identifier: GPL-3.0-or-later
// The real platform: one top-level window per shown scene, the real clock, the desktop's message
// box, and SDL2_mixer for sound. Qt only collects input into the runtime's queue and paints;
// every game handler runs from the runtime's dispatcher.
#pragma once

#include "runtime/Runtime.h"
#include "runtime/qt/Pictures.h"
#include "runtime/qt/SceneWindow.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QRect>
#include <QTimer>

#include <map>
#include <memory>
#include <random>

class QScreen;

namespace rt {

class SceneWindow;

// The game plays on the screen that has the pointer when it starts (else the primary one).
QScreen* screenWithPointer();

class QtBackend final : public Backend {
public:
    // programFolder: where the sound and music files are.
    QtBackend(std::unique_ptr<Audio> audio, std::string programFolder);
    ~QtBackend() override;

    double nowMs() override;
    void waitForEvents(double deadlineMs) override;
    void pumpEvents(double deadlineMs) override;
    int messageBox(const std::string& prompt, int flags, const std::optional<std::string>& title) override;
    double random() override;
    void randomize() override;
    float screenWidthTwips() override;
    float screenHeightTwips() override;
    std::string programFolder() override { return m_folder; }
    Audio& audio() override { return *m_audio; }
    std::optional<PixelSize> pictureSize(const std::string& name) override;

    void sceneShown(Scene& scene, bool modal) override;
    void sceneUnloaded(Scene& scene) override;
    void refresh() override;
    void present() override;

    // Another start asked for the game: its windows come to the front, and the one that has input
    // takes the keyboard.
    void bringToFront();

    // The window of a scene, when it has one (for tests and benchmarks).
    SceneWindow* windowOf(const Scene& scene) const;

protected:
    void attach(Runtime& runtime) override { m_runtime = &runtime; }

private:
    // The window of the scene shown last before this one that is still on screen: the one the
    // new window is shown over.
    SceneWindow* windowBelow(const Scene& scene) const;
    void waitUntilExposed(SceneWindow& window);
    void sleepUntil(double deadlineMs, QEventLoop::ProcessEventsFlags flags);

    Runtime* m_runtime = nullptr;
    std::unique_ptr<Audio> m_audio;
    std::string m_folder;
    QRect m_screen;  // the game's screen, in desktop pixels
    QElapsedTimer m_clock;
    QTimer m_wake;
    std::mt19937 m_random;
    std::map<const Scene*, std::unique_ptr<SceneWindow>> m_windows;
    HeldKeys m_heldKeys;
    PictureStore m_pictures;
};

} // namespace rt
