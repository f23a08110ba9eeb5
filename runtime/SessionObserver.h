// SPDX-License-Identifier: GPL-3.0-or-later
// What the player did, as the game took it in: each input that a window accepted, each answer
// to a platform message box, each random draw, each pass of the loop, and what the real clock
// decided (see GameClock::Watcher). A session's recorder listens here; nothing in the game
// depends on it.
#pragma once

#include "runtime/GameClock.h"
#include "runtime/InputEvent.h"

namespace rt {

class SessionObserver : public GameClock::Watcher {
public:
    // An event a window (or the runtime, for Ctrl+M) took, before it is handled.
    virtual void inputTaken(const InputEvent& input) = 0;
    // A platform message box opens; boxAnswered follows when it closes.
    virtual void boxOpened() = 0;
    virtual void boxAnswered(int reply) = 0;
    virtual void randomDrawn(double value) = 0;
    // A pass of the loop is about to dispatch what is ready at the game's time `nowMs`.
    virtual void passed(double nowMs) = 0;
    // A hold (a waiting cue) has ended, and the game's time is `nowMs`: the story goes on from
    // there before the next pass.
    virtual void heldUntil(double nowMs) = 0;
};

} // namespace rt
