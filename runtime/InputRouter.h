// SPDX-License-Identifier: GPL-3.0-or-later
// Input on its way to the game: backends queue raw events here, and the runtime's dispatcher
// delivers them in order to the window that has input. Input that came from any other window is
// dropped; a close request goes to the window it came from.
//
// Ctrl+M, the mute key, is the runtime's own: its key down, its repeats and its key up never
// reach a scene. A Ctrl key down is held back until the next input shows whether it starts
// Ctrl+M; when it does, it and its release are taken too, so a scene that reacts to any key
// (the credits' end, the slalom's stop on any release) does not react to the chord.
#pragma once

#include "runtime/SceneRegistry.h"
#include "runtime/SessionObserver.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace rt {

// Where an input event came from: a particular window, or (headless scripts) whichever window
// has input when the event is delivered.
struct InputSource {
    bool anyWindow = true;
    std::weak_ptr<Scene> window;

    static InputSource any() { return {}; }
    static InputSource from(Scene& scene) { return {false, scene.weak_from_this()}; }
};

class InputRouter {
public:
    explicit InputRouter(const SceneRegistry& scenes) : m_scenes(scenes) {}

    // Queues an event; the dispatcher runs it, never the backend itself.
    void post(std::function<void()> event);
    bool hasPendingInput() const { return !m_queue.empty(); }

    void deliverKeyDown(const InputSource& source, int keyCode, int shift);
    void deliverKeyUp(const InputSource& source, int keyCode, int shift);
    // One hit test for real windows and replays alike: the control under the point takes the
    // click in its own way, else the scene's surface does.
    void deliverMouseUp(const InputSource& source, int button, int shift, float x, float y);
    bool deliverPress(const InputSource& source, const std::string& buttonName);
    void deliverCloseRequest(const InputSource& source);
    bool deliverChoose(const InputSource& source, const std::string& itemText);
    // The player dragged the window's title bar: the scene's place follows.
    void deliverMove(const InputSource& source, float left, float top);

private:
    friend class Runtime;
    // The Ctrl and M keys of Ctrl+M: true when the runtime took the key.
    bool takeKeyDown(const InputSource& source, int keyCode, int shift);
    bool takeKeyUp(int keyCode, int shift);
    // A Ctrl key down held back reaches the game now, before the input that showed it was no chord.
    void releaseHeldCtrl();
    void deliverKeyDownToScene(const InputSource& source, int keyCode, int shift);
    // Runs the queued events one at a time, in order: a handler may pump and take the next ones itself.
    void deliverQueued();
    void clear()
    {
        m_queue.clear();
        m_heldCtrl.reset();
        m_ctrlInChord = false;
        m_muteKeyDown = false;
    }
    Scene* acceptingInput(const InputSource& source) const;
    void taken(const TakenInput& input) const
    {
        if (m_observer)
            m_observer->inputTaken(input);
    }

    const SceneRegistry& m_scenes;
    SessionObserver* m_observer = nullptr;
    std::deque<std::function<void()>> m_queue;

    // Called on each press of Ctrl+M (not on its repeats).
    std::function<void()> m_muteKey;
    struct HeldKey {
        InputSource source;
        int shift = 0;
    };
    std::optional<HeldKey> m_heldCtrl;  // a Ctrl key down not yet delivered
    bool m_ctrlInChord = false;         // the Ctrl key now down was taken with Ctrl+M
    bool m_muteKeyDown = false;         // M went down as Ctrl+M and has not come up yet
};

} // namespace rt
