// SPDX-License-Identifier: GPL-3.0-or-later
// The walk cycle's tick: flip the frame flag, show the frame it named, then the extra work.
#include "scenes/WalkCycle.h"

#include <utility>

using namespace rt;

WalkCycle::WalkCycle(rt::Scene& scene, rt::ControlId timerName, int intervalMs, rt::Sprite& sprite,
                     rt::Sprite& shownWhenSet, rt::Sprite& shownWhenClear)
    : m_timer(scene, std::move(timerName), intervalMs, false), m_sprite(sprite), m_shownWhenSet(&shownWhenSet),
      m_shownWhenClear(&shownWhenClear)
{
    m_timer.onTick = [this] { tick(); };
}

void WalkCycle::setFrames(rt::Sprite& shownWhenSet, rt::Sprite& shownWhenClear)
{
    m_shownWhenSet = &shownWhenSet;
    m_shownWhenClear = &shownWhenClear;
}

void WalkCycle::tick()
{
    if (WalkFrame) {
        WalkFrame = false;
        m_sprite.setPicture(m_shownWhenSet->picture());
    } else {
        WalkFrame = true;
        m_sprite.setPicture(m_shownWhenClear->picture());
    }
    if (afterFrame)
        afterFrame();
}
