// SPDX-License-Identifier: GPL-3.0-or-later
// The walker's arithmetic, tick by tick: the aim picks the directions, the goal stops them,
// limits are tested before the move, a reversal costs one step, each direction has its own
// step; the walk cycle on its own; a wait that does work on each pass.
#include "Harness.h"

#include "runtime/Scene.h"
#include "scenes/Walker.h"
#include "shell/Musique.h"

#include <gtest/gtest.h>

#include <utility>

using namespace rt;

namespace {

class Walking final : public Scene {
public:
    static constexpr const char* kName = "Walking";
    explicit Walking(Runtime& rt) : Scene(rt, kName)
    {
        walker.atLimit[Walker::Up] = [this] { return Tobi.top <= TopLimit; };
        walker.useWalkCycle(cycle);
    }
    Sprite Tobi{*this, "Tobi", {1000, 3120, 240, 450}};
    Sprite I1{*this, {"I", 1}, {0, 0, 240, 450}, kHidden, "frame1"};
    Sprite I2{*this, {"I", 2}, {0, 0, 240, 450}, kHidden, "frame2"};
    Sprite I4{*this, {"I", 4}, {0, 0, 240, 450}, kHidden, "frame4"};
    Sprite I5{*this, {"I", 5}, {0, 0, 240, 450}, kHidden, "frame5"};
    WalkCycle cycle{*this, "Position", 200, Tobi, I2, I1};
    Walker walker{*this, Tobi, {50, 50, 50, 50}};
    float TopLimit = 0;

    // The timers the walker and the cycle made, by the names they gave them.
    rt::Timer& timer(const char* name) const { return *findControl(name)->as<rt::Timer>(); }

    // One round: every running direction timer ticks once.
    void round()
    {
        for (const char* name : kDirections)
            if (timer(name).enabled())
                timer(name).onTick();
    }
    std::string running() const
    {
        std::string out;
        for (const char* name : kDirections)
            if (timer(name).enabled())
                out += (out.empty() ? "" : " ") + std::string(name);
        return out;
    }

private:
    static constexpr const char* kDirections[] = {"Tmrleft", "Tmrleft2", "TmrTop", "Tmrtop2"};
};

struct Step {
    enum Kind { Click, Rounds } kind;
    float x = 0, y = 0;
    int rounds = 0;
};

struct Case {
    const char* name;
    float startLeft, startTop, topLimit;
    std::vector<Step> steps;
    float left, top;
    const char* running;
};

Step click(float x, float y) { return {Step::Click, x, y, 0}; }
Step rounds(int n) { return {Step::Rounds, 0, 0, n}; }

TEST(Walker, ArithmeticTickByTick)
{
    const Case cases[] = {
        // A click below and right: both axes run and stop separately on multiples of the step.
        {"diagonal", 1000, 3120, 0, {click(1720, 4200), rounds(5)}, 1300, 3420, "Tmrleft TmrTop"},
        {"diagonal ends", 1000, 3120, 0, {click(1720, 4200), rounds(10)}, 1600, 3720, "TmrTop"},
        {"diagonal done", 1000, 3120, 0, {click(1720, 4200), rounds(20)}, 1600, 4020, ""},
        // Level with Top: only the horizontal axis moves.
        {"level click", 1000, 3120, 0, {click(400, 3120), rounds(30)}, 280, 3120, ""},
        // Aim right of Left, goal behind: one step right, then stop.
        {"goal behind", 1000, 3120, 0, {click(1050, 3120), rounds(1)}, 1060, 3120, ""},
        // A reversal: the old timer moves once more, then the walk goes to the new target.
        {"reversal tick", 1000, 3120, 0, {click(2000, 3120), rounds(2), click(400, 3120), rounds(1)}, 1120, 3120, "Tmrleft2"},
        {"reversal end", 1000, 3120, 0, {click(2000, 3120), rounds(2), click(400, 3120), rounds(30)}, 280, 3120, ""},
        // Limits are tested before the move: from 3180 the last step ends at 3120, past 3150.
        {"limit past", 1000, 3180, 3150, {click(1000, 0), rounds(1)}, 1000, 3120, "Tmrtop2"},
        {"limit holds", 1000, 3180, 3150, {click(1000, 0), rounds(5)}, 1000, 3120, ""},
        {"limit lifted", 1000, 3180, 0, {click(1000, 900), rounds(50)}, 1000, 660, ""},
    };
    for (const Case& c : cases) {
        Harness h("");
        Walking& scene = h.runtime.scene<Walking>();
        scene.Tobi.left = c.startLeft;
        scene.Tobi.top = c.startTop;
        scene.TopLimit = c.topLimit;
        for (const Step& s : c.steps) {
            if (s.kind == Step::Click)
                scene.walker.WalkToClick(s.x, s.y);
            for (int i = 0; i < s.rounds; ++i)
                scene.round();
        }
        EXPECT_EQ(scene.Tobi.left, c.left) << c.name;
        EXPECT_EQ(scene.Tobi.top, c.top) << c.name;
        EXPECT_EQ(scene.running(), c.running) << c.name;
        EXPECT_EQ(scene.walker.WalkInProgress(), !std::string(c.running).empty()) << c.name;
    }
}

// The stadium's strides: 65 right but 80 left, 70 up and down. A step shared by both
// horizontal directions would end the walk from the tunnel at Left 5685 instead of 5720.
TEST(Walker, EachDirectionHasItsOwnStep)
{
    struct StepCase {
        float startLeft, startTop, goalX, goalY, left, top;
    };
    const StepCase cases[] = {
        {5880, 7080, 5745, 3488, 5720, 3440},  // up and left, from the tunnel to the centre spot
        {5600, 3000, 5745, 3488, 5795, 3490},  // right and down
    };
    for (const StepCase& c : cases) {
        Harness h("");
        Walking& scene = h.runtime.scene<Walking>();
        scene.walker.step = [](Walker::Direction d) {
            constexpr float kSteps[] = {65, 80, 70, 70};
            return kSteps[d];
        };
        scene.Tobi.left = c.startLeft;
        scene.Tobi.top = c.startTop;
        scene.walker.WalkToward(c.goalX, c.goalY, c.goalX, c.goalY);
        for (int i = 0; i < 100; ++i)
            scene.round();
        EXPECT_EQ(scene.Tobi.left, c.left) << c.startLeft;
        EXPECT_EQ(scene.Tobi.top, c.top) << c.startLeft;
    }
}

// A walk request restarts the cycle on the frame shown when WalkFrame is set; the cycle also
// runs with no walk at all, and new frames take over on its next tick.
TEST(WalkCycle, RunsOnItsOwnAndTakesNewFramesWhileRunning)
{
    Harness h("");
    Walking& scene = h.runtime.scene<Walking>();
    std::vector<std::string> shown;
    scene.cycle.afterFrame = [&] { shown.push_back(scene.Tobi.picture()); };
    rt::Timer& position = scene.timer("Position");
    position.onTick();
    position.onTick();
    scene.cycle.setFrames(scene.I5, scene.I4);
    position.onTick();
    position.onTick();
    EXPECT_EQ(shown, (std::vector<std::string>{"frame1", "frame2", "frame4", "frame5"}));

    scene.walker.WalkToClick(2000, 3120);
    EXPECT_TRUE(scene.cycle.running());
    EXPECT_TRUE(scene.cycle.WalkFrame);
    for (int i = 0; i < 30; ++i)
        scene.round();
    EXPECT_FALSE(scene.cycle.running());
}

// The wait's extra work runs after every pass, while events and ticks go on between passes.
TEST(Walker, WaitWalkEndDoesItsExtraWorkOnEachPass)
{
    Harness h("");
    std::vector<float> seen;
    h.run([&] {
        Walking& scene = h.runtime.scene<Walking>();
        scene.walker.WalkToClick(1000 + 120 + 5 * 60, 3120);
        scene.walker.WaitWalkEnd([&] {
            if (seen.empty() || seen.back() != scene.Tobi.left)
                seen.push_back(scene.Tobi.left);
        });
        h.runtime.quit();
    });
    EXPECT_EQ(seen, (std::vector<float>{1000, 1060, 1120, 1180, 1240, 1300}));
}

// The house's hidden limit key, as a player types it: L with exactly Ctrl and Alt lifts the top
// limit, so a click above the door walks Tobi up the screen; any other key or shift leaves him
// at the door.
TEST(Walker, OnlyCtrlAltLLiftsTheHousesTopLimit)
{
    const std::pair<const char*, bool> cases[] = {
        {"76 6", true}, {"76 7", false}, {"76 2", false}, {"76 4", false}, {"76 0", false}, {"68 6", false}};
    for (const auto& [key, lifts] : cases) {
        Harness h(std::string("at 3500 key 13\nat 3600 key 13\nat 4000 key ") + key
                  + "\nat 4100 click 2760 1000\nat 7000 dump Maison.Tobi\nend 7000\n");
        h.run([&] { h.runtime.scene<Musique>(); });
        const auto tobi = h.lines("dump Maison.Tobi");
        ASSERT_EQ(tobi.size(), 1u) << key;
        EXPECT_EQ(tobi[0].find(" top=720 ") != std::string::npos, lifts) << key << ": " << tobi[0];
        EXPECT_EQ(tobi[0].find(" top=3120 ") != std::string::npos, !lifts) << key << ": " << tobi[0];
    }
}

} // namespace
