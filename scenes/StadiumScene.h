// SPDX-License-Identifier: GPL-3.0-or-later
// What the stadium's arrival and exit share: the stadium window, the coach and Tobi on the
// pitch, Tobi's walker and walk cycle, the walk that puts his centre on a point of the pitch,
// his poses for the crowd and the photographers' clicks.
#pragma once

#include "scenes/WalkCycle.h"
#include "scenes/Walker.h"
#include "shell/PlayScene.h"

class StadiumScene : public PlayScene {
public:
    // How each scene opens: where the coach and Tobi stand, whether Tobi is in sight and in which
    // picture, and the intervals of the walk timers.
    struct Opening {
        rt::Rect coach;
        rt::Rect tobi;
        rt::Visibility tobiShown;
        std::string tobiPicture;
        Walker::Intervals walkIntervalsMs;
    };

    rt::Sprite Pellacani;
    rt::Sprite Tobi;
    // The walk cycle's frames are the scene's own frame stores, which each scene gives it.
    WalkCycle cycle;
    Walker walker;

protected:
    StadiumScene(rt::Runtime& runtime, const char* name, const Opening& opening);

    // A scripted walk towards a point: the goal puts Tobi's centre on it, and the goal itself
    // picks the directions.
    void WalkCentreTo(float x, float y);
    // Tobi takes a pose, which is drawn before the crowd's cheer holds the game.
    void CheerInPose(const rt::Sprite& pose);
    // The photographers: five camera clicks in a row, nothing in between.
    void Photographers();
};
