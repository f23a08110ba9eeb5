// SPDX-License-Identifier: GPL-3.0-or-later
// Leaving the stadium after the penalty: Tobi walks to the middle of the pitch and waves, then
// follows his coach down into the tunnel, turning once to salute the crowd; a car drives off.
#pragma once

#include "scenes/StadiumScene.h"
#include "scenes/WalkCycle.h"

class UscitaST final : public StadiumScene {
public:
    static constexpr const char* kName = "UscitaST";
    explicit UscitaST(rt::Runtime& runtime);

    rt::Sprite I11{*this, {"I", 11}, {5520, 6480, 420, 465}, rt::kHidden, "cheer_front"};
    rt::Sprite I10{*this, {"I", 10}, {5280, 6480, 420, 465}, rt::kHidden, "cheer_back"};
    rt::Sprite I9{*this, {"I", 9}, {5040, 6480, 255, 480}, rt::kHidden, "coach_walk2"};
    rt::Sprite I8{*this, {"I", 8}, {4800, 6480, 255, 480}, rt::kHidden, "coach_walk1"};
    rt::Sprite I5{*this, {"I", 5}, {4080, 6480, 240, 450}, rt::kHidden, "walk2"};
    rt::Sprite I4{*this, {"I", 4}, {3840, 6480, 240, 450}, rt::kHidden, "walk1"};
    rt::Sprite I3{*this, {"I", 3}, {3600, 6480, 330, 465}, rt::kHidden, "wave"};
    rt::Sprite I1{*this, {"I", 1}, {3120, 6480, 300, 450}, rt::kHidden, "side_walk1"};
    rt::Sprite I2{*this, {"I", 2}, {3360, 6480, 300, 450}, rt::kHidden, "side_walk2"};

    rt::Timer Entra{*this, "Entra", 2, true};

    // Which frame stores Tobi's walk cycle shows: I(FrameA) when WalkFrame is set, else I(FrameB).
    short FrameA = 0;
    short FrameB = 0;

    // The coach's own cycle; its WalkFrame is the scene's CoachFrame, false at load.
    WalkCycle coachCycle{*this, "PellacaniPosition", 200, Pellacani, I8, I9};

    void load() override;

private:
    void Entra_Timer();
    void TmrTop_Before();
    void SetFrames(short a, short b);
    rt::Sprite& I(int index);
};
