// SPDX-License-Identifier: GPL-3.0-or-later
// The walker moves one sprite towards a target with four direction timers of its own, one fixed
// step per tick on one axis each; every walking scene owns one and gives it its own parameters:
// steps, limits, a walk cycle with footsteps or facing pictures, and work a timer does before its step.
#pragma once

#include "runtime/Controls.h"
#include "scenes/WalkCycle.h"

#include <array>
#include <functional>

class Walker {
public:
    enum Direction { Right, Left, Down, Up };
    // Milliseconds between the steps of each direction, in the order of Direction.
    using Intervals = std::array<int, 4>;

    // The sprite, and the intervals of the four direction timers that the walker makes in the
    // scene, stopped, under the names the scene's dumps know: Tmrleft moves right, Tmrleft2
    // left, TmrTop down, Tmrtop2 up.
    Walker(rt::Scene& scene, rt::Sprite& Tobi, Intervals intervalsMs);

    // Twips per tick in each direction.
    std::function<float(Direction)> step = [](Direction) { return 60.0f; };
    // Limit tests, made before the move: true keeps the timer from moving and stops it.
    std::array<std::function<bool()>, 4> atLimit;
    // Work a timer does first; true means the tick was spent on it (no move, no stop).
    std::array<std::function<bool()>, 4> before;

    // A walk request restarts the cycle on its first frame; the end of the walk stops it.
    void useWalkCycle(WalkCycle& cycle);
    // Facing pictures instead: walking right shows one view, walking left the other.
    void useFacing(rt::Sprite& facingLeft, rt::Sprite& facingRight);

    int TargetX = 0;
    float TargetY = 0;

    // Starts or redirects a walk: the aim picks the directions, the goal is where they stop.
    void WalkToward(float aimX, float aimY, float goalX, float goalY);
    // A click on the background: the sprite's centre goes to the clicked point.
    void WalkToClick(float x, float y);
    bool WalkInProgress() const;
    // Stops every direction, and the walk cycle with them.
    void stopAll();
    // Lets events run (clicks may redirect the walk) until no direction timer is running;
    // `eachPass`, when given, runs after every pass.
    void WaitWalkEnd(const std::function<void()>& eachPass = {});

    // Building blocks for scripted walks, which test only the directions they list.
    void setTargets(float goalX, float goalY);
    void walk(Direction direction);

    // The hidden limit key: L with Ctrl and Alt and nothing else.
    static bool isLimitKey(int keyCode, int shift);

private:
    void tick(Direction direction);
    void stop(Direction direction);
    rt::Timer& timer(Direction direction) { return m_timers[direction]; }

    rt::Scene& m_scene;
    rt::Sprite& m_tobi;
    std::array<rt::Timer, 4> m_timers;
    WalkCycle* m_cycle = nullptr;
    rt::Sprite* m_facingLeft = nullptr;
    rt::Sprite* m_facingRight = nullptr;
};
