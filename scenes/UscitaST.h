// Leaving the stadium after the penalty: Tobi walks to the middle of the pitch and waves, then
// follows his coach down into the tunnel, turning once to salute the crowd; a car drives off.
#pragma once

#include "scenes/StadiumScene.h"
#include "scenes/WalkCycle.h"
#include "scenes/Walker.h"

class UscitaST final : public StadiumScene {
public:
    static constexpr const char* kName = "UscitaST";
    explicit UscitaST(Runtime& runtime);

    Sprite I11{*this, {"I", 11}, {5520, 6480, 420, 465}, kHidden, "cheer_front"};
    Sprite I10{*this, {"I", 10}, {5280, 6480, 420, 465}, kHidden, "cheer_back"};
    Sprite I9{*this, {"I", 9}, {5040, 6480, 255, 480}, kHidden, "coach_walk2"};
    Sprite I8{*this, {"I", 8}, {4800, 6480, 255, 480}, kHidden, "coach_walk1"};
    Sprite I5{*this, {"I", 5}, {4080, 6480, 240, 450}, kHidden, "walk2"};
    Sprite I4{*this, {"I", 4}, {3840, 6480, 240, 450}, kHidden, "walk1"};
    Sprite I3{*this, {"I", 3}, {3600, 6480, 330, 465}, kHidden, "wave"};
    Sprite I1{*this, {"I", 1}, {3120, 6480, 300, 450}, kHidden, "side_walk1"};
    Sprite I2{*this, {"I", 2}, {3360, 6480, 300, 450}, kHidden, "side_walk2"};
    Sprite Pellacani{*this, "Pellacani", {5820, 4080, 255, 480}, kVisible, "coach"};
    Sprite Tobi{*this, "Tobi", {2400, 3480, 300, 450}, kVisible, "side_walk2"};

    Timer Entra{*this, "Entra", 2, true};
    Timer PellacaniPosition{*this, "PellacaniPosition", 200, false};
    Timer Position{*this, "Position", 200, false};
    Timer Tmrleft2{*this, "Tmrleft2", 50, false};
    Timer Tmrleft{*this, "Tmrleft", 50, false};
    Timer Tmrtop2{*this, "Tmrtop2", 50, false};
    Timer TmrTop{*this, "TmrTop", 50, false};

    // Which frame stores Tobi's walk cycle shows: I(FrameA) when WalkFrame is set, else I(FrameB).
    short FrameA = 0;
    short FrameB = 0;

    WalkCycle cycle{Position, Tobi, I2, I1};
    // The coach's own cycle; its WalkFrame is the scene's CoachFrame, false at load.
    WalkCycle coachCycle{PellacaniPosition, Pellacani, I8, I9};
    Walker walker{*this, Tobi, Tmrleft, Tmrleft2, TmrTop, Tmrtop2};

    void load() override;

private:
    void Entra_Timer();
    void TmrTop_Before();
    void SetFrames(short a, short b);
    Sprite& I(int index);
};
