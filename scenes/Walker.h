// The walker moves one sprite towards a target with four direction timers, one fixed step per
// tick on one axis each; every walking scene owns one and gives it its own parameters: steps,
// limits, a walk cycle with footsteps or facing pictures, and work a timer does before its step.
#pragma once

#include "runtime/Controls.h"

#include <array>
#include <functional>


class Walker {
public:
    enum Direction { Right, Left, Down, Up };

    // The sprite and the four direction timers: Tmrleft moves right, Tmrleft2 left, TmrTop down,
    // Tmrtop2 up.
    Walker(Scene& scene, Sprite& Tobi, Timer& Tmrleft, Timer& Tmrleft2, Timer& TmrTop, Timer& Tmrtop2);

    // Twips per tick on each axis.
    std::function<float()> stepX = [] { return 60.0f; };
    std::function<float()> stepY = [] { return 60.0f; };
    // Limit tests, made before the move: true keeps the timer from moving and stops it.
    std::array<std::function<bool()>, 4> atLimit;
    // Work a timer does first; true means the tick was spent on it (no move, no stop).
    std::array<std::function<bool()>, 4> before;

    // A two-frame walk cycle: each tick of Position shows the next frame and maybe a footstep.
    void useWalkCycle(Timer& Position, Sprite& frameWhenSet, Sprite& frameWhenClear, std::function<void()> footstep);
    // Facing pictures instead: walking right shows one view, walking left the other.
    void useFacing(Sprite& facingLeft, Sprite& facingRight);

    int TargetX = 0;
    float TargetY = 0;
    bool WalkFrame = false;

    // Starts or redirects a walk: the aim picks the directions, the goal is where they stop.
    void WalkToward(float aimX, float aimY, float goalX, float goalY);
    // A click on the background: the sprite's centre goes to the clicked point.
    void WalkToClick(float x, float y);
    bool WalkInProgress() const;
    // Lets events run (clicks may redirect the walk) until no direction timer is running.
    void WaitWalkEnd();

    // Building blocks for scripted walks, which test only the directions they list.
    void setTargets(float goalX, float goalY);
    void walk(Direction direction);

    // The hidden limit key: L with Ctrl and Alt and nothing else.
    static bool isLimitKey(int keyCode, int shift);

private:
    void tick(Direction direction);
    void stop(Direction direction);
    void cycleTick();
    Timer& timer(Direction direction) const;

    Scene& m_scene;
    Sprite& m_tobi;
    std::array<Timer*, 4> m_timers;
    Timer* m_position = nullptr;
    Sprite* m_frameWhenSet = nullptr;
    Sprite* m_frameWhenClear = nullptr;
    std::function<void()> m_footstep;
    Sprite* m_facingLeft = nullptr;
    Sprite* m_facingRight = nullptr;
};
