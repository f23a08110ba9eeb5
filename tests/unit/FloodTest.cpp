// SPDX-License-Identifier: GPL-3.0-or-later
// Floods of clicks on the house: however many clicks arrive, one boarding wait is pending, the
// waits nest no deeper than for a single click, and Tobi boards once.
#include "Harness.h"

#include "shell/Musique.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace rt;

namespace {

constexpr const char* kJeep = "1365 3960";
constexpr const char* kGrass = "4500 3300";

// The picker confirmed, the opening line answered, then the clicks from 5000 on.
std::string houseWith(const std::string& clicks, int endAt)
{
    return "at 3500 key 13\nat 4200 press Continua\n" + clicks + "at " + std::to_string(endAt) + " dump Runtime\nend "
        + std::to_string(endAt + 1) + "\n";
}

std::string manyAt(int at, const char* where, int count)
{
    std::ostringstream s;
    for (int i = 0; i < count; ++i)
        s << "at " << at << " click " << where << "\n";
    return s.str();
}

int deepestWait(const Harness& h)
{
    const auto dumps = h.lines("dump Runtime");
    EXPECT_EQ(dumps.size(), 1u);
    const auto at = dumps.back().find("deepest=");
    return at == std::string::npos ? -1 : std::stoi(dumps.back().substr(at + 8));
}

struct Outcome {
    int status;
    std::size_t boardings;
    int deepest;
    bool onTheRoad;
};

Outcome play(const std::string& script)
{
    Harness h(script);
    const int status = h.run([&] { h.runtime.scene<Musique>(); });
    return {status, h.lines("sound auto").size(), deepestWait(h), h.text().find("load Chemin\n") != std::string::npos};
}

TEST(Flood, ClicksOnTheJeepAtOneMomentStartOneWait)
{
    const Outcome one = play(houseWith(manyAt(5000, kJeep, 1), 9000));
    const Outcome flood = play(houseWith(manyAt(5000, kJeep, 60000), 9000));
    for (const Outcome& r : {one, flood}) {
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.boardings, 1u);
        EXPECT_TRUE(r.onTheRoad);
    }
    EXPECT_EQ(flood.deepest, one.deepest);
}

TEST(Flood, JeepAndGrassEveryMillisecondForAMinute)
{
    std::ostringstream clicks;
    for (int t = 5000; t < 65000; ++t)
        clicks << "at " << t << " click " << (t % 2 ? kGrass : kJeep) << "\n";
    // The last click, on the jeep, is the one that takes him there.
    const Outcome storm = play(houseWith(clicks.str() + manyAt(65000, kJeep, 1), 70000));
    const Outcome one = play(houseWith(manyAt(5000, kJeep, 1), 9000));
    EXPECT_EQ(storm.status, 0);
    EXPECT_EQ(storm.boardings, 1u);
    EXPECT_TRUE(storm.onTheRoad);
    EXPECT_EQ(storm.deepest, one.deepest);
}

} // namespace
