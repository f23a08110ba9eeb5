// What the stadium's arrival and exit share: the stadium window, the walk that puts Tobi's
// centre on a point of the pitch, his poses for the crowd and the photographers' clicks.
#pragma once

#include "scenes/Walker.h"
#include "shell/PlayScene.h"

class StadiumScene : public PlayScene {
protected:
    StadiumScene(Runtime& runtime, const char* name);

    // A scripted walk towards a point: the goal puts Tobi's centre on it, and the goal itself
    // picks the directions.
    static void WalkCentreTo(Walker& walker, const Sprite& Tobi, float x, float y);
    // Tobi takes a pose, which is drawn before the crowd's cheer holds the game.
    void CheerInPose(Sprite& Tobi, const Sprite& pose);
    // The photographers: five camera clicks in a row, nothing in between.
    void Photographers();
};
