// SPDX-License-Identifier: GPL-3.0-or-later
// The game clock's rules, shared by the real game and its replay.
#include "runtime/GameClock.h"

#include <algorithm>

namespace rt {

void GameClock::afterWait(double deadlineMs)
{
    const double real = m_realNow();
    if (real - deadlineMs > kLongestCatchUpMs)
        wokeLate(deadlineMs);
    else
        m_now = std::max(m_now, std::min(real, deadlineMs));
}

void GameClock::wokeLate(double wasDueMs)
{
    // Where the clock would stand had the wake come on time: only the move past it is a jump.
    const double onTime = std::max(m_now, wasDueMs);
    m_now = std::max(onTime, m_realNow());
    if (m_watcher && m_now > onTime)
        m_watcher->clockJumped(onTime, m_now);
}

void GameClock::jump() { m_now = std::max(m_now, m_realNow()); }

double GameClock::hold(double lengthMs)
{
    const double soundsFrom = m_realNow();
    if (!(lengthMs > 0))
        lengthMs = 0;  // nothing to hear, nothing to wait for
    held(lengthMs);
    return soundsFrom + lengthMs;
}

void GameClock::held(double heldMs)
{
    if (!(heldMs > 0))
        heldMs = 0;
    if (m_watcher)
        m_watcher->cueHolds(heldMs);
    m_now += heldMs;
}

} // namespace rt
