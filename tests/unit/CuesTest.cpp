// SPDX-License-Identifier: GPL-3.0-or-later
// The game's list of effect files against its cues: the list is what an install must hold and
// where a replay takes its lengths from, so a cue playing a file left out of it would be silent
// in a replay and missing from a package.
#include "Harness.h"

#include "sound/Suoni.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace {

TEST(Cues, EveryCuePlaysAListedFileAndEveryListedFileHasACue)
{
    const std::vector<void (Suoni::*)()> cues{
        &Suoni::PlaySplat,      &Suoni::PlayStep,      &Suoni::PlayCar,        &Suoni::PlayCarWait,
        &Suoni::PlayBravo,      &Suoni::PlayCameraWait, &Suoni::PlayBravoWait, &Suoni::PlayPoliceWait,
        &Suoni::PlayStopWait,   &Suoni::PlayStepWait,  &Suoni::PlayCrowdWait,  &Suoni::PlayCrowd,
    };
    Harness h("end 100000\n");
    h.run([&] {
        for (const auto cue : cues)
            (h.runtime.module<Suoni>().*cue)();
        h.runtime.end(0);
    });
    std::set<std::string> played;
    for (const std::string& line : h.lines("sound")) {
        std::istringstream fields(line);
        std::string time, word, name;
        fields >> time >> word >> name;
        played.insert("\\" + name);
    }
    EXPECT_EQ(h.lines("sound").size(), cues.size());
    const std::set<std::string> listed(Suoni::kEffectFiles.begin(), Suoni::kEffectFiles.end());
    EXPECT_EQ(played, listed);
}

} // namespace
