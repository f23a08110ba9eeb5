// The walk cycle's tick: flip the frame flag, show the frame it named, then the extra work.
#include "scenes/WalkCycle.h"

WalkCycle::WalkCycle(rt::Timer& timer, rt::Sprite& sprite, rt::Sprite& shownWhenSet, rt::Sprite& shownWhenClear)
    : m_timer(timer), m_sprite(sprite), m_shownWhenSet(&shownWhenSet), m_shownWhenClear(&shownWhenClear)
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
