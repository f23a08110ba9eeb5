// SPDX-License-Identifier: GPL-3.0-or-later
// A two-frame walk cycle: each tick of its own timer shows the next of two frame stores on a
// sprite and may do one thing more (a footstep). A walker starts and stops it with the walk;
// a scene may also run it on its own, and change its frames while it runs.
#pragma once

#include "runtime/Controls.h"

#include <functional>

class WalkCycle {
public:
    // Makes the cycle's timer in the scene, stopped, under the name the scene's dumps know.
    // The tick shows `shownWhenSet` when WalkFrame is true (and clears it), else
    // `shownWhenClear` (and sets it).
    WalkCycle(rt::Scene& scene, rt::ControlId timerName, int intervalMs, rt::Sprite& sprite, rt::Sprite& shownWhenSet,
              rt::Sprite& shownWhenClear);

    bool WalkFrame = false;
    // Runs after each frame change.
    std::function<void()> afterFrame;

    void setFrames(rt::Sprite& shownWhenSet, rt::Sprite& shownWhenClear);
    void start() { m_timer.setEnabled(true); }
    void stop() { m_timer.setEnabled(false); }
    bool running() const { return m_timer.enabled(); }

private:
    void tick();

    rt::Timer m_timer;
    rt::Sprite& m_sprite;
    rt::Sprite* m_shownWhenSet;
    rt::Sprite* m_shownWhenClear;
};
