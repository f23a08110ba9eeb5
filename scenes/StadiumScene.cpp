// SPDX-License-Identifier: GPL-3.0-or-later
// The stadium's shared moments: the walk to a point, a pose with a cheer, the camera clicks.
#include "scenes/StadiumScene.h"

#include "runtime/Runtime.h"
#include "sound/Suoni.h"

#include <cmath>

using namespace rt;

namespace {
constexpr int kCameraClicks = 5;
} // namespace

// Tobi is given to the cycle as all three sprites until each scene names its real frames with
// setFrames. Handing the cycle to the walker lets each walk start it, and stopping the last
// running direction stops it.
StadiumScene::StadiumScene(Runtime& runtime, const char* name, const Opening& opening)
    : PlayScene(runtime, name, 11895, 7350, "stadium"),
      Pellacani(*this, "Pellacani", opening.coach, kVisible, "coach"),
      Tobi(*this, "Tobi", opening.tobi, opening.tobiShown, opening.tobiPicture),
      cycle(*this, "Position", 200, Tobi, Tobi, Tobi),
      walker(*this, Tobi, opening.walkIntervalsMs)
{
    Pellacani.toolTipText = "Amilcare Pellacani";
    Tobi.toolTipText = "Tobi Lanzetti";
    walker.useWalkCycle(cycle);
}

void StadiumScene::WalkCentreTo(float x, float y)
{
    // Half sizes are floored before subtracting. A Tobi 270 by 465 sent to 5880, 3720 gets the
    // corner goal 5745, 3488.
    const float goalX = x - std::floor(Tobi.width / 2);
    const float goalY = y - std::floor(Tobi.height / 2);
    walker.WalkToward(goalX, goalY, goalX, goalY);
}

void StadiumScene::CheerInPose(const Sprite& pose)
{
    Tobi.setPicture(pose.picture());
    runtime().drawThenHold([this] { suoni().PlayBravoWait(); });
}

void StadiumScene::Photographers()
{
    for (int i = 0; i < kCameraClicks; ++i)
        suoni().PlayCameraWait();
}
