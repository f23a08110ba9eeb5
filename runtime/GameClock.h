// SPDX-License-Identifier: GPL-3.0-or-later
// The game's time: what every timer, wait and waiting cue reads. It follows a real clock that the
// backend gives it (the desktop's elapsed timer in the game, the script's virtual clock in a
// replay) by one set of rules, so a replay keeps the game's time as the real game keeps it.
//
// The game's time stands still while handlers run: a handler, or a late paint, never shifts a
// schedule. It moves on only when the thread comes back from a wait (afterWait), from something
// that held it outside the game (jump), or from a waiting sound cue (hold); it never goes back.
#pragma once

#include <functional>

namespace rt {

class GameClock {
public:
    // Told what the real clock decided that a replay cannot work out from its input: a wake so
    // late that the game's time jumped, and how long each waiting cue holds. A recording writes
    // them down, so its replay makes the same moves.
    class Watcher {
    public:
        virtual ~Watcher() = default;
        // The game's time was to come back at fromMs and jumped on to toMs instead.
        virtual void clockJumped(double fromMs, double toMs) = 0;
        // A waiting cue moves the game's time on by lengthMs.
        virtual void cueHolds(double lengthMs) = 0;
    };

    // A wait that ends this late or later no longer lets the timer it waited for tick at its own
    // time: the game's time jumps to the real clock, and the timer ticks once. A machine too slow
    // for the game never falls ever further behind.
    static constexpr double kLongestCatchUpMs = 100;

    // realNowMs: the backend's real clock, in milliseconds.
    explicit GameClock(std::function<double()> realNowMs) : m_realNow(std::move(realNowMs)) {}

    double now() const { return m_now; }
    double realNow() const { return m_realNow(); }

    // The game's time is 0 again (the backend restarts its real clock with it).
    void restart() { m_now = 0; }
    // Null: nobody is told.
    void setWatcher(Watcher* watcher) { m_watcher = watcher; }
    // The thread is back from a wait that was to end at deadlineMs (the next timer): the game's
    // time moves on to the real clock, but no further than that deadline, so a tick that comes a
    // little late happens at its own time, as in a replay. Far behind, it catches up at once.
    void afterWait(double deadlineMs);
    // Something outside the game held the thread (the platform's message box): the game's time
    // jumps to the real clock, and timers that fell due meanwhile tick once.
    void jump();
    // The thread came back from a wait that was to end at wasDueMs so late that the game's time
    // jumps to the real clock, as afterWait does past the longest catch-up: a replay makes a
    // recorded jump with it.
    void wokeLate(double wasDueMs);
    // A waiting cue starts to sound now and lasts lengthMs. The game's time moves on by that
    // length; the thread is held until the returned real time, the whole length from now on the
    // real clock, even when the game's time lags the real clock, so the cue is heard to its end.
    double hold(double lengthMs);
    // A waiting cue held the thread for heldMs on the real clock, measured by the real game
    // itself (its length, and the moment more the device's mixer took to play its last sample):
    // the game's time moves on by that, and the watcher is told, so a replay holds as long.
    void held(double heldMs);

private:
    std::function<double()> m_realNow;
    Watcher* m_watcher = nullptr;
    double m_now = 0;
};

} // namespace rt
