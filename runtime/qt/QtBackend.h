// SPDX-License-Identifier: GPL-3.0-or-later
// The real platform: the stage, one top-level window that every scene from the backdrop on is
// drawn inside (the splash and the picker come before it, as windows of their own), the real clock, the desktop's message
// box, and SDL2_mixer for sound. Qt only collects input into the runtime's queue and paints;
// every game handler runs from the runtime's dispatcher.
#pragma once

#include "runtime/Audio.h"
#include "runtime/Runtime.h"
#include "runtime/qt/Pictures.h"
#include "runtime/qt/SceneWindow.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QRect>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <vector>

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

    // The game's time, on the real clock below.
    GameClock& clock() override { return m_game; }
    // The real clock, in milliseconds since the backend was made or its clock was started.
    double realNowMs() const;
    // The clock starts again at 0: the story begins now (the program's own start-up is not part
    // of it, as it is not in a replay).
    void startClock();
    void waitForEvents(double deadlineMs) override;
    void pumpEvents(double deadlineMs) override;
    int messageBox(const std::string& prompt, int flags, const std::optional<std::string>& title) override;
    double random() override;
    void randomize() override;
    float screenWidthTwips() override;
    float screenHeightTwips() override;
    std::string programFolder() override { return m_folder; }
    Audio& audio() override { return m_heldAudio; }
    std::optional<PixelSize> pictureSize(const std::string& name) override;
    void picturesWanted(const std::set<std::string>& ahead, const std::set<std::string>& loaded) override;

    void sceneShown(Scene& scene, bool modal) override;
    void sceneUnloaded(Scene& scene) override;
    void refresh() override;
    void present() override;
    void trace(const std::string& line) override;

    // Trace lines go to `sink` from now on (null: nowhere), stamped with the real clock.
    void setTraceSink(std::function<void(double realMs, const std::string& line)> sink) { m_traceSink = std::move(sink); }

    // The stage is an ordinary window the size of the game's screen (the smallest of 1024 x 768 and
    // the screen) rather than the whole screen. Before the first scene is shown.
    void setWindowed(bool windowed);

    // Another start asked for the game: its windows come to the front, and the one that has input
    // takes the keyboard.
    void bringToFront();

    // The window of a scene, when it has one (for tests and benchmarks).
    SceneWindow* windowOf(const Scene& scene) const;

protected:
    void attach(Runtime& runtime) override { m_runtime = &runtime; }

private:
    // The device, with the waiting effects held by the game's clock (a waiting effect holds the
    // thread for its whole length from when it starts, whatever the device does), and each cue
    // in the trace.
    class HeldAudio final : public Audio {
    public:
        explicit HeldAudio(QtBackend& backend) : m_backend(backend) {}
        void playEffect(const std::string& path, bool wait) override;
        void setMusic(const std::string& path) override;
        void setMusicEnabled(bool on) override;
        void setMuted(bool muted) override { m_backend.m_audio->setMuted(muted); }
        double effectLengthMs(const std::string& path) override { return m_backend.m_audio->effectLengthMs(path); }

    private:
        QtBackend& m_backend;
    };

    // The window of the scene shown last before this one that is still on screen: the one the
    // new window is shown over.
    SceneWindow* windowBelow(const Scene& scene) const;
    // The stage a scene is drawn inside: the shown backdrop's window; none for the backdrop itself,
    // or while no backdrop is shown (the splash, the picker).
    SceneWindow* stageFor(const Scene& scene) const;
    void showWindow(SceneWindow& window);
    void stackInShownOrder();
    static void letGoOfScenesInside(SceneWindow& stage);
    void waitUntilExposed(SceneWindow& window);
    // Destroys the windows of unloaded scenes; while one still on the screen waits for the windows
    // now shown to be exposed (at most kExposeWaitMs), they all stay for a later wait.
    void releaseRetired();
    void sleepUntil(double deadlineMs, QEventLoop::ProcessEventsFlags flags);

    Runtime* m_runtime = nullptr;
    std::unique_ptr<Audio> m_audio;
    HeldAudio m_heldAudio{*this};
    GameClock m_game{[this] { return realNowMs(); }};
    std::function<void(double, const std::string&)> m_traceSink;
    std::string m_folder;
    QRect m_screen;  // the game's screen, in desktop pixels
    bool m_windowed = false;
    QElapsedTimer m_clock;
    QTimer m_wake;
    QTimer m_audioWatch;
    std::mt19937 m_random;
    std::map<const Scene*, std::unique_ptr<SceneWindow>> m_windows;
    std::vector<std::unique_ptr<SceneWindow>> m_retired;  // off the scene, destroyed at a later wait
    double m_retiredAt = 0;                                // when the latest of them was retired
    HeldKeys m_heldKeys;
    PictureStore m_pictures;
    // Pictures of the scenes ahead are decoded once every shown window has painted its first
    // frame, so the decoding thread takes no CPU from it; at the latest this long after the ask.
    void decodeAheadOnceShown();
    static constexpr double kDecodeAheadLatestMs = 300;
    static constexpr double kDecodeAheadLookMs = 10;  // how often the waiting loop looks meanwhile
    std::optional<std::set<std::string>> m_picturesAhead;
    double m_picturesAheadAt = 0;
};

} // namespace rt
