// SPDX-License-Identifier: GPL-3.0-or-later
// The walker's rules: limits before the move, stop tests after it, at least one step per start.
#include "scenes/Walker.h"

#include "runtime/Runtime.h"
#include "runtime/Scene.h"

#include <algorithm>
#include <cmath>

using namespace rt;

// Each direction's timer takes that direction's interval and starts stopped. Each tick calls tick
// with its own direction, so a diagonal walk runs two timers side by side.
Walker::Walker(Scene& scene, Sprite& Tobi, Intervals intervalsMs)
    : m_scene(scene), m_tobi(Tobi),
      m_timers{{{scene, "Tmrleft", intervalsMs[Right], false},
                {scene, "Tmrleft2", intervalsMs[Left], false},
                {scene, "TmrTop", intervalsMs[Down], false},
                {scene, "Tmrtop2", intervalsMs[Up], false}}}
{
    for (Direction d : {Right, Left, Down, Up})
        timer(d).onTick = [this, d] { tick(d); };
}

void Walker::useWalkCycle(WalkCycle& cycle) { m_cycle = &cycle; }

void Walker::useFacing(Sprite& facingLeft, Sprite& facingRight)
{
    m_facingLeft = &facingLeft;
    m_facingRight = &facingRight;
}

void Walker::setTargets(float goalX, float goalY)
{
    TargetY = goalY;
    // A whole number of twips, rounded half to even (a target half-way between two twips goes to
    // the even one): the rule every walk's end point in the story is set with.
    TargetX = int(std::nearbyint(goalX));
}

void Walker::walk(Direction direction)
{
    timer(direction).setEnabled(true);
    if (direction == Right && m_facingRight)
        m_tobi.setPicture(m_facingRight->picture());
    if (direction == Left && m_facingLeft)
        m_tobi.setPicture(m_facingLeft->picture());
}

void Walker::WalkToward(float aimX, float aimY, float goalX, float goalY)
{
    // WalkFrame is set first so the cycle's first tick shows its shownWhenSet frame. The cycle
    // stops only when the last direction timer stops.
    if (m_cycle) {
        m_cycle->WalkFrame = true;
        m_cycle->start();
    }
    setTargets(goalX, goalY);
    // Each axis is tested against the aim, not the goal. An axis already at the aim starts no
    // timer, and two axes can start together.
    if (aimY > m_tobi.top)
        walk(Down);
    if (aimX > m_tobi.left)
        walk(Right);
    if (aimY < m_tobi.top)
        walk(Up);
    if (aimX < m_tobi.left)
        walk(Left);
}

void Walker::WalkToClick(float x, float y)
{
    const float goalY = y - std::floor(m_tobi.height / 2);
    // The aim is the raw click, and the goal puts Tobi's centre there: with left 2760 and width
    // 240, a click at x 3000 walks right until left reaches 2880.
    const float goalX = x - std::floor(m_tobi.width / 2);
    WalkToward(x, y, goalX, goalY);
}

bool Walker::WalkInProgress() const
{
    return std::any_of(m_timers.begin(), m_timers.end(), [](const Timer& t) { return t.enabled(); });
}

void Walker::stopAll()
{
    for (Direction d : {Right, Left, Down, Up})
        stop(d);
}

void Walker::WaitWalkEnd(const std::function<void()>& eachPass)
{
    // An unloaded scene's timers never tick again: its walk is over too.
    m_scene.runtime().spinUntil("WaitWalkEnd", [this] { return !WalkInProgress(); }, &m_scene, eachPass);
}

void Walker::tick(Direction direction)
{
    // A before hook that answers true skips this tick's move and its stop test; one that answers
    // false lets the step go on.
    if (before[direction] && before[direction]())
        return;
    // The limit is checked before moving, so a direction at its limit stops without taking the
    // step.
    if (atLimit[direction] && atLimit[direction]()) {
        stop(direction);
        return;
    }
    bool reached = false;
    switch (direction) {
    case Right:
        m_tobi.left += step(direction);
        // Reaching compares with >= or <=, so a step that overshoots the target still stops: from
        // 2760 by 60 toward 2880 it stops after two ticks.
        reached = m_tobi.left >= float(TargetX);
        break;
    case Left:
        m_tobi.left -= step(direction);
        reached = m_tobi.left <= float(TargetX);
        break;
    case Down:
        m_tobi.top += step(direction);
        reached = m_tobi.top >= TargetY;
        break;
    case Up:
        m_tobi.top -= step(direction);
        reached = m_tobi.top <= TargetY;
        break;
    }
    if (reached)
        stop(direction);
}

void Walker::stop(Direction direction)
{
    timer(direction).setEnabled(false);
    if (m_cycle && !WalkInProgress())
        m_cycle->stop();
}

bool Walker::isLimitKey(int keyCode, int shift) { return keyCode == kKeyL && shift == (kCtrl | kAlt); }
