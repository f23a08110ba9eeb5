// The walker's arithmetic, tick by tick: the aim picks the directions, the goal stops them,
// limits are tested before the move, and a reversal costs one step.
#include "Harness.h"

#include "runtime/Scene.h"
#include "scenes/Walker.h"

#include <gtest/gtest.h>

namespace {

class Walking final : public Scene {
public:
    static constexpr const char* kName = "Walking";
    explicit Walking(Runtime& rt) : Scene(rt, kName)
    {
        walker.atLimit[Walker::Up] = [this] { return Tobi.top <= TopLimit; };
    }
    Sprite Tobi{*this, "Tobi", {1000, 3120, 240, 450}};
    Timer Tmrleft{*this, "Tmrleft", 50, false};
    Timer Tmrleft2{*this, "Tmrleft2", 50, false};
    Timer TmrTop{*this, "TmrTop", 50, false};
    Timer Tmrtop2{*this, "Tmrtop2", 50, false};
    Walker walker{*this, Tobi, Tmrleft, Tmrleft2, TmrTop, Tmrtop2};
    float TopLimit = 0;

    // One round: every running direction timer ticks once.
    void round()
    {
        for (Timer* t : {&Tmrleft, &Tmrleft2, &TmrTop, &Tmrtop2})
            if (t->enabled())
                t->onTick();
    }
    std::string running() const
    {
        std::string out;
        for (const Timer* t : {&Tmrleft, &Tmrleft2, &TmrTop, &Tmrtop2})
            if (t->enabled())
                out += (out.empty() ? "" : " ") + t->id().name;
        return out;
    }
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
        EXPECT_EQ(scene.walker.WalkInProgress(), std::string(c.running) != "") << c.name;
    }
}

TEST(Walker, LimitKeyIsCtrlAltLetterOnly)
{
    EXPECT_TRUE(Walker::isLimitKey(kKeyL, kCtrl | kAlt));
    EXPECT_FALSE(Walker::isLimitKey(kKeyL, kCtrl | kAlt | kShift));
    EXPECT_FALSE(Walker::isLimitKey(kKeyL, kCtrl));
    EXPECT_FALSE(Walker::isLimitKey(kKeyD, kCtrl | kAlt));
}

} // namespace
