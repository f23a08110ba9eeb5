// SPDX-License-Identifier: GPL-3.0-or-later
// Input on its way to the game: backends post InputEvent values to the queue here, and the
// runtime's dispatcher delivers them in order to the window that has input. Input that came from
// any other window is dropped; a close request goes to the window it came from. The session's
// observer (the recorder) hears of each event a window took, at one place, before it is handled.
//
// Ctrl+M, the mute key, is the runtime's own: the press of M while Ctrl is held (and the repeats
// of that M) never reaches a scene. Everything else does, as it comes: Ctrl's own press and
// release, and M's release, so a scene that reacts to any key or any release still does.
#pragma once

#include "runtime/InputEvent.h"
#include "runtime/SceneRegistry.h"
#include "runtime/SessionObserver.h"

#include <deque>
#include <functional>
#include <string>

namespace rt {

class Control;

class InputRouter {
public:
    explicit InputRouter(const SceneRegistry& scenes) : m_scenes(scenes) {}

    // Queues an event, stamped with the time it arrived; the dispatcher delivers it, never the
    // backend itself. A press or a choice asked from a particular window is judged here, against
    // the windows as they are now, as a click on that window is: if the window does not have
    // input (a scene or a platform box is over it), it is dropped, whatever closes meanwhile.
    void post(InputEvent event);
    // Whether input asked for from this window now (a press, a choice, a click an assistive tool
    // asks for) would be taken: the window has input and no platform box is open over it.
    bool takesAskedInput(const InputSource& source) const;
    bool hasPendingInput() const { return !m_queue.empty(); }

    // While one lives, a platform window (the message box, a choice list's menu) is open over the
    // game's windows and has the input.
    class PlatformWindow {
    public:
        explicit PlatformWindow(InputRouter& router) : m_router(router) { ++m_router.m_platformWindows; }
        ~PlatformWindow() { --m_router.m_platformWindows; }
        PlatformWindow(const PlatformWindow&) = delete;
        PlatformWindow& operator=(const PlatformWindow&) = delete;

    private:
        InputRouter& m_router;
    };

    // The backend's part in delivery: it runs a replay's own commands, and hears of a press, a
    // choice or a close of a named scene that found nothing to take it (a replay reports them).
    std::function<void(const InputEvent&)> onCommand;
    std::function<void(const InputEvent&)> onMissed;

private:
    friend class Runtime;
    // Who takes an event: the scene whose window takes it, and within it the control that does.
    struct Taker {
        Scene* scene = nullptr;
        Control* control = nullptr;  // the control under a click, the button pressed, the list chosen from
        bool mute = false;           // Ctrl+M: the runtime takes it
        bool missed = false;         // asked-for input that found nothing to take it
    };
    // Runs the queued events one at a time, in order: a handler may pump and take the next ones itself.
    void deliverQueued();
    void deliver(InputEvent event);
    // Finds who takes the event; a close request learns the name of the scene it closes.
    Taker takerOf(InputEvent& event) const;
    void hand(const InputEvent& event, const Taker& taker);
    void clear()
    {
        m_queue.clear();
        m_muteKeyDown = false;
    }
    Scene* acceptingInput(const InputSource& source) const;

    const SceneRegistry& m_scenes;
    SessionObserver* m_observer = nullptr;
    std::deque<InputEvent> m_queue;
    int m_platformWindows = 0;

    // The runtime's parts: its real clock, and what Ctrl+M does (on its press, not its repeats).
    std::function<double()> m_realNow;
    std::function<void()> m_muteKey;
    bool m_muteKeyDown = false;  // M went down as Ctrl+M and has not come up yet
};

} // namespace rt
