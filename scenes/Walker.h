// The walker moves one sprite towards a target with four direction timers, one fixed step per
// tick on one axis each; every walking scene owns one and gives it its own parameters: steps,
// limits, a walk cycle with footsteps or facing pictures, and work a timer does before its step.
#pragma once

#include "runtime/Controls.h"
#include "scenes/WalkCycle.h"

#include <array>
#include <functional>

class Walker {
public:
    enum Direction { Right, Left, Down, Up };

    // The sprite and the four direction timers: Tmrleft moves right, Tmrleft2 left, TmrTop down,
    // Tmrtop2 up.
    Walker(Scene& scene, Sprite& Tobi, Timer& Tmrleft, Timer& Tmrleft2, Timer& TmrTop, Timer& Tmrtop2);

    // Twips per tick in each direction.
    std::function<float(Direction)> step = [](Direction) { return 60.0f; };
    // Limit tests, made before the move: true keeps the timer from moving and stops it.
    std::array<std::function<bool()>, 4> atLimit;
    // Work a timer does first; true means the tick was spent on it (no move, no stop).
    std::array<std::function<bool()>, 4> before;

    // A walk request restarts the cycle on its first frame; the end of the walk stops it.
    void useWalkCycle(WalkCycle& cycle);
    // Facing pictures instead: walking right shows one view, walking left the other.
    void useFacing(Sprite& facingLeft, Sprite& facingRight);

    int TargetX = 0;
    float TargetY = 0;

    // Starts or redirects a walk: the aim picks the directions, the goal is where they stop.
    void WalkToward(float aimX, float aimY, float goalX, float goalY);
    // A click on the background: the sprite's centre goes to the clicked point.
    void WalkToClick(float x, float y);
    bool WalkInProgress() const;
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
    Timer& timer(Direction direction) const;

    Scene& m_scene;
    Sprite& m_tobi;
    std::array<Timer*, 4> m_timers;
    WalkCycle* m_cycle = nullptr;
    Sprite* m_facingLeft = nullptr;
    Sprite* m_facingRight = nullptr;
};
