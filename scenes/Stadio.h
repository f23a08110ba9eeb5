// SPDX-License-Identifier: GPL-3.0-or-later
// The stadium: Tobi comes up the players' tunnel, walks to the centre spot, salutes the crowd
// and the photographers, and his coach greets him, or scolds him if the police held him up.
#pragma once

#include "scenes/StadiumScene.h"

class Stadio final : public StadiumScene {
public:
    static constexpr const char* kName = "Stadio";
    explicit Stadio(rt::Runtime& runtime);

    rt::Sprite I6{*this, {"I", 6}, {6600, 5760, 420, 465}, rt::kHidden, "cheer_front"};
    rt::Sprite I5{*this, {"I", 5}, {6360, 5760, 420, 465}, rt::kHidden, "cheer_back"};
    rt::Sprite I2{*this, {"I", 2}, {5760, 5760, 270, 465}, rt::kHidden, "walk_away2"};
    rt::Sprite I1{*this, {"I", 1}, {5520, 5760, 270, 465}, rt::kHidden, "walk_away1"};

    rt::Timer Entra{*this, "Entra", 1500, false};
    rt::Timer Pkg{*this, "Pkg", 1, true};

private:
    void Pkg_Timer();
    void Entra_Timer();
    void Celebrate();
    void MeetTheCoach();
};
