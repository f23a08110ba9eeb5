// SPDX-License-Identifier: GPL-3.0-or-later
// A scene plays as its layout states, whatever the order of its member declarations: the house
// (footsteps on a walk cycle due together with the walk's timers) and the penalty (two dozen
// controls drawn over each other, a keeper's timer and the ball's four due together every tick)
// give the same trace and the same pictures when every run of their member declarations is
// reversed.
#include "Harness.h"
#include "ReversedScenes.h"

#include "scenes/Maison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>

using namespace rt;

namespace {

using Show = void (*)(Runtime&);

void showHouse(Runtime& runtime) { runtime.scene<Maison>().showModal(); }
void showPenalty(Runtime& runtime) { runtime.scene<But>().showModal(); }

// The penalty's box answered at once, `taps` releases of D 50 ms apart and Shift, which shoots
// at full power; below it the clock shoots at 17000.
std::string penalty(const std::string& roll, int taps)
{
    std::ostringstream s;
    s << "roll " << roll << "\nat 1100 press Continua\n";
    for (int i = 0; i < taps; ++i)
        s << "at " << 5100 + i * 50 << " key 68\n";
    s << "at " << 5100 + taps * 50 << " key 16\n";
    return s.str();
}

struct Case {
    const char* name;
    Show asDeclared;
    Show reversed;
    std::string script;
    std::vector<int> snapsAt;  // after the script's own input
    int endAt;
};

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Played {
    std::string trace;
    std::vector<std::string> pictures;  // PNG bytes
};

// The case's script with its snaps in time order, as a script's `at` lines must come.
std::string withSnaps(const Case& c, const std::string& snaps)
{
    std::vector<std::pair<int, std::string>> timed;
    std::string script;
    std::istringstream in(c.script);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("at ", 0) == 0)
            timed.emplace_back(std::stoi(line.substr(3)), line);
        else
            script += line + "\n";
    }
    for (int at : c.snapsAt)
        timed.emplace_back(at, "at " + std::to_string(at) + " snap " + snaps + std::to_string(at));
    std::stable_sort(timed.begin(), timed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [at, line] : timed)
        script += line + "\n";
    return script + "end " + std::to_string(c.endAt) + "\n";
}

Played play(const Case& c, Show show)
{
    const std::string snaps = testing::TempDir() + "scene_order_";
    Harness h(withSnaps(c, snaps));
    h.run([&] {
        h.runtime.module<Lingue>().LoadMessages();
        h.runtime.module<Lingue>().SelectedLanguage = "English";
        h.runtime.scene<Inizio>().show();
        show(h.runtime);
    });
    Played played{h.text(), {}};
    for (int at : c.snapsAt)
        played.pictures.push_back(fileText(snaps + std::to_string(at)));
    return played;
}

TEST(SceneOrder, ReversedMemberDeclarationsChangeNothing)
{
    // The house: the opening line answered; a walk of eight steps left, whose last step falls
    // due with a frame of the walk cycle; a click on the jeep, one on the grass beyond it while
    // Tobi walks, and one that boards him.
    const std::string house = "at 100 key 13\nat 200 click 2400 3345\nat 1000 click 1000 3900\n"
                              "at 1300 click 300 4500\nat 3200 click 1200 4300\n";
    const Case cases[] = {
        {"house", showHouse, showReversedHouse, house, {3100, 4100}, 6000},
        {"weak shot", showPenalty, showReversedPenalty, penalty("0", 0), {4000, 17100}, 19000},
        {"save", showPenalty, showReversedPenalty, penalty("0.34", 34), {4000, 17100}, 19000},
        {"goal behind the keeper", showPenalty, showReversedPenalty, penalty("0.33", 34), {4000, 17100}, 19000},
        {"great goal", showPenalty, showReversedPenalty, penalty("0", 100), {4000, 10300}, 12000},
    };
    for (const Case& c : cases) {
        const Played asDeclared = play(c, c.asDeclared);
        const Played reversed = play(c, c.reversed);
        EXPECT_EQ(reversed.trace, asDeclared.trace) << c.name;
        for (std::size_t i = 0; i < c.snapsAt.size(); ++i) {
            EXPECT_FALSE(asDeclared.pictures[i].empty()) << c.name << "\n" << asDeclared.trace;
            EXPECT_TRUE(reversed.pictures[i] == asDeclared.pictures[i]) << c.name << ": the picture at " << c.snapsAt[i] << " differs";
        }
    }
}

// Two drawn controls and two timers, whose orders a case states.
class Laid final : public Scene {
public:
    static constexpr const char* kName = "Laid";
    explicit Laid(Runtime& runtime) : Scene(runtime, kName) {}
    Sprite A{*this, "A", {0, 0, 10, 10}};
    Label B{*this, {"B", 1}, {0, 0, 10, 10}, kVisible, ""};
    rt::Timer T1{*this, "T1", 100, false};
    rt::Timer T2{*this, "T2", 100, false};

    using Scene::setDrawingOrder;
    using Scene::setTickOrder;
};

// An order that leaves a control out, names one twice, names what the scene does not have or
// lists a control of the other kind is a mistake in the scene, found when it is made.
TEST(SceneOrder, AnOrderNamesEveryControlOfItsKindOnce)
{
    struct Mistake {
        const char* name;
        std::function<void(Laid&)> state;
        bool throws;
    };
    const Mistake cases[] = {
        {"complete", [](Laid& s) { s.setDrawingOrder({{"B", 1}, "A"}); s.setTickOrder({"T2", "T1"}); }, false},
        {"drawn control left out", [](Laid& s) { s.setDrawingOrder({"A"}); }, true},
        {"timer left out", [](Laid& s) { s.setTickOrder({"T2"}); }, true},
        {"twice", [](Laid& s) { s.setDrawingOrder({"A", {"B", 1}, "A"}); }, true},
        {"no such control", [](Laid& s) { s.setDrawingOrder({"A", "B"}); }, true},
        {"a timer among the drawn", [](Laid& s) { s.setDrawingOrder({"A", {"B", 1}, "T1"}); }, true},
        {"a drawn control among the timers", [](Laid& s) { s.setTickOrder({"T1", "T2", "A"}); }, true},
    };
    for (const Mistake& c : cases) {
        Harness h("");
        Laid& scene = h.runtime.scene<Laid>();
        if (c.throws)
            EXPECT_THROW(c.state(scene), std::logic_error) << c.name;
        else
            EXPECT_NO_THROW(c.state(scene)) << c.name;
    }
}

} // namespace
