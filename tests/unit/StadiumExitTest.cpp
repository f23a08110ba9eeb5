// SPDX-License-Identifier: GPL-3.0-or-later
// The stadium exit watched as it plays: what Tobi and the coach are doing at each sound, which
// timers move the coach, when the footsteps start, and that Esc answered No changes nothing.
#include "Harness.h"
#include "LineSink.h"

#include "lang/Lingue.h"
#include "scenes/UscitaST.h"
#include "lang/Inizio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace rt;

namespace {

// The lengths of the waiting cues as the game's own files have them.
const std::map<std::string, double> kSoundLengths = {{"Bravo", 3500}, {"Camera", 420}, {"auto", 3200}};
constexpr float kClientHeight = 7350;

// A sound as it started, and where the two characters were.
struct Heard {
    std::string line;  // "sound Bravo wait", without the time
    double at;
    float tobiLeft, tobiTop, coachTop;
    std::string tobiPicture;
    bool walking;
};

// One tick of one of the scene's timers, and the coach before and after it.
struct Tick {
    std::string timer;
    float tobiTopBefore, coachBefore, coachAfter;
    std::string tobiPicture, coachPicture;  // after the tick
};

// The exit from its hand-over to the credits, on the headless clock, with every trace line
// and every tick of the scene's timers recorded as they happen.
struct WatchedExit {
    explicit WatchedExit(const std::string& scriptText) : backend(script(scriptText), out, lengths, "/game"), runtime(backend)
    {
        lengths.lengths = kSoundLengths;
        Transitions::install(runtime, gameStory(runtime));
        runtime.scenes().addSceneNames(gameSceneNames());
        sink.onLine = [this](const std::string& line) { seen(line); };
    }

    int run()
    {
        return runtime.run([this] {
            runtime.module<Lingue>().LoadMessages();
            runtime.module<Lingue>().SelectedLanguage = "English";
            runtime.scene<Inizio>().show();
            watch(runtime.scene<UscitaST>());
            runtime.module<Lingue>().GoToUscitaST();
        });
    }

    // Every timer but the script's own, which holds all the others inside its wait.
    void watch(UscitaST& exit)
    {
        for (const char* name : {"PellacaniPosition", "Position", "Tmrleft2", "Tmrleft", "Tmrtop2", "TmrTop"}) {
            rt::Timer* timer = exit.findControl(name)->as<rt::Timer>();
            timer->onTick = [this, &exit, timer, tick = timer->onTick] {
                const float tobiTop = exit.Tobi.top;
                const float coachTop = exit.Pellacani.top;
                tick();
                ticks.push_back({timer->id().name, tobiTop, coachTop, exit.Pellacani.top, exit.Tobi.picture(),
                                 exit.Pellacani.picture()});
            };
        }
    }

    void seen(const std::string& line)
    {
        lines.push_back(line);
        const auto space = line.find(' ');
        const std::string what = line.substr(space + 1);
        if (what.rfind("sound ", 0) != 0)
            return;
        const UscitaST* exit = runtime.findLoaded<UscitaST>();
        if (!exit)
            return;
        heard.push_back({what, std::stod(line.substr(0, space)), exit->Tobi.left, exit->Tobi.top, exit->Pellacani.top,
                         exit->Tobi.picture(), exit->walker.WalkInProgress()});
    }

    std::vector<Tick> ticksOf(const std::string& timer) const
    {
        std::vector<Tick> out;
        std::copy_if(ticks.begin(), ticks.end(), std::back_inserter(out), [&](const Tick& t) { return t.timer == timer; });
        return out;
    }
    std::vector<Heard> heardAs(const std::string& what) const
    {
        std::vector<Heard> out;
        std::copy_if(heard.begin(), heard.end(), std::back_inserter(out), [&](const Heard& h) { return h.line == what; });
        return out;
    }
    // The time of the first line that reads `what` after its time, or -1.
    double timeOf(const std::string& what) const
    {
        for (const std::string& line : lines)
            if (line.substr(line.find(' ') + 1) == what)
                return std::stod(line);
        return -1;
    }

    static Script script(const std::string& text)
    {
        std::istringstream in(text);
        return parseScript(in);
    }

    std::vector<std::string> lines;
    std::vector<Heard> heard;
    std::vector<Tick> ticks;
    LineSink sink;
    std::ostream out{&sink};
    FakeLengths lengths;
    HeadlessBackend backend;
    Runtime runtime;
};

TEST(StadiumExit, TheWaveTheOneSaluteAndTheCarComeWhereTheyShould)
{
    WatchedExit w("end 60000\n");
    EXPECT_EQ(w.run(), 0);

    // The wave at the middle of the pitch, then the salute on the tunnel walk: three cheers.
    const auto cheers = w.heardAs("sound Bravo wait");
    ASSERT_EQ(cheers.size(), 3u);
    EXPECT_EQ(cheers[0].tobiLeft, 5880);
    EXPECT_EQ(cheers[0].tobiTop, 3540);
    EXPECT_EQ(cheers[0].tobiPicture, "wave");
    EXPECT_FALSE(cheers[0].walking);
    for (const Heard* salute : {&cheers[1], &cheers[2]}) {
        EXPECT_EQ(salute->tobiTop, 6480);
        EXPECT_EQ(salute->tobiLeft, 5820);
    }
    EXPECT_EQ(cheers[1].tobiPicture, "cheer_back");
    EXPECT_EQ(cheers[2].tobiPicture, "cheer_front");
    // Five camera clicks straight after the wave's cheer, before the second walk.
    const auto clicks = w.heardAs("sound Camera wait");
    ASSERT_EQ(clicks.size(), 5u);
    for (std::size_t i = 0; i < clicks.size(); ++i)
        EXPECT_EQ(clicks[i].at, cheers[0].at + 3500 + 420 * double(i)) << "click " << i;

    // The car only once both are below the bottom edge and nothing walks any more; the
    // credits only after it has ended, the exit gone first.
    const auto car = w.heardAs("sound auto wait");
    ASSERT_EQ(car.size(), 1u);
    EXPECT_EQ(car[0].tobiTop, 7740);
    EXPECT_EQ(car[0].coachTop, 8340);
    EXPECT_GE(car[0].tobiTop, kClientHeight);
    EXPECT_FALSE(car[0].walking);
    EXPECT_EQ(w.heard.back().line, "sound auto wait");
    EXPECT_LT(w.timeOf("sound auto wait"), w.timeOf("unload UscitaST"));
    EXPECT_EQ(w.timeOf("unload UscitaST"), car[0].at + 3200);
    EXPECT_EQ(w.timeOf("load Credits"), car[0].at + 3200);
    const auto position = [&](const char* what) {
        return std::find_if(w.lines.begin(), w.lines.end(), [&](const std::string& l) { return l.ends_with(what); });
    };
    EXPECT_LT(position(" unload UscitaST"), position(" load Credits"));

    // The exit music once, as the scene loads; the credits' music next.
    std::vector<std::string> music;
    for (const std::string& line : w.lines)
        if (line.find(" music ") != std::string::npos)
            music.push_back(line);
    EXPECT_EQ(music, (std::vector<std::string>{"0 music Sndexit", std::to_string(int(w.timeOf("load Credits"))) + " music SndCredits"}));
    ASSERT_GE(w.lines.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(w.lines.begin(), w.lines.begin() + 5),
              (std::vector<std::string>{"0 load Inizio", "0 show Inizio", "0 load UscitaST", "0 music Sndexit", "0 show UscitaST"}));
}

TEST(StadiumExit, TheCoachMovesOnlyOnTobisDownwardTicks)
{
    WatchedExit w("end 60000\n");
    w.run();

    // One step during the first walk, then one per tick of the tunnel walk: 71 in all.
    const auto down = w.ticksOf("TmrTop");
    ASSERT_EQ(down.size(), 71u);
    for (const Tick& t : down) {
        EXPECT_GE(t.tobiTopBefore, 3480);
        EXPECT_EQ(t.coachAfter - t.coachBefore, 60) << "at Tobi's Top " << t.tobiTopBefore;
    }
    EXPECT_EQ(down.front().coachAfter, 4140);
    EXPECT_EQ(down.back().coachAfter, 8340);
    for (const Tick& t : w.ticks) {
        if (t.timer != "TmrTop") {
            EXPECT_EQ(t.coachAfter, t.coachBefore) << t.timer;
        }
    }
    // The sideways legs: 58 steps right to the middle, one step left into the tunnel's column.
    EXPECT_EQ(w.ticksOf("Tmrleft").size(), 58u);
    EXPECT_EQ(w.ticksOf("Tmrleft2").size(), 1u);
    EXPECT_TRUE(w.ticksOf("Tmrtop2").empty());
}

TEST(StadiumExit, WalkCyclesAndFootstepsOnlyOnceTheCoachIsBelow6600)
{
    WatchedExit w("end 60000\n");
    w.run();

    // Tobi's frames: sideways while he walks to the middle, then towards the viewer; each walk
    // starts on its second frame.
    const auto steps = w.ticksOf("Position");
    ASSERT_GT(steps.size(), 4u);
    EXPECT_EQ(steps[0].tobiPicture, "side_walk2");
    EXPECT_EQ(steps[1].tobiPicture, "side_walk1");
    const auto tunnel = std::find_if(steps.begin(), steps.end(), [](const Tick& t) { return t.tobiTopBefore > 3540; });
    ASSERT_NE(tunnel, steps.end());
    EXPECT_EQ(tunnel[0].tobiPicture, "walk2");
    EXPECT_EQ(tunnel[1].tobiPicture, "walk1");

    // Footsteps: never before the coach is below 6600, then one on every tick of Tobi's cycle.
    const auto footsteps = w.heardAs("sound Passo async");
    const auto below = std::count_if(steps.begin(), steps.end(), [](const Tick& t) { return t.coachAfter > 6600; });
    EXPECT_GT(footsteps.size(), 0u);
    EXPECT_EQ(long(footsteps.size()), below);
    for (const Heard& h : footsteps)
        EXPECT_GT(h.coachTop, 6600);

    // The coach's own cycle starts with the tunnel walk, on his second frame, and alternates.
    const auto coach = w.ticksOf("PellacaniPosition");
    ASSERT_GT(coach.size(), 2u);
    EXPECT_GE(coach[0].tobiTopBefore, 3540);
    EXPECT_EQ(coach[0].coachPicture, "coach_walk2");
    EXPECT_EQ(coach[1].coachPicture, "coach_walk1");
    EXPECT_EQ(coach[2].coachPicture, "coach_walk2");
}

// Esc answered No, during the first walk and between the salute's two cheers (inside the
// downward tick's wait): the exit plays on exactly as it would have.
TEST(StadiumExit, EscAnsweredNoChangesNothing)
{
    WatchedExit plain("end 60000\n");
    plain.run();
    for (int at : {1000, 12000}) {
        WatchedExit esc("answer no\nat " + std::to_string(at) + " key 27\nend 60000\n");
        esc.run();
        std::vector<std::string> lines;
        for (const std::string& line : esc.lines)
            if (line.find(" msgbox ") == std::string::npos)
                lines.push_back(line);
        EXPECT_EQ(lines, plain.lines) << "Esc at " << at;
        EXPECT_EQ(esc.lines.size(), plain.lines.size() + 1) << "Esc at " << at;
    }
}

TEST(StadiumExit, TheWayOutClosesThePenaltyBeforeTheExitLoads)
{
    // The story's transition is the one place that closes the penalty on the way out.
    Harness h("end 100\n");
    std::shared_ptr<rt::Scene> penalty;
    h.run([&] {
        But& but = h.runtime.scene<But>();
        penalty = but.shared_from_this();
        h.runtime.module<Lingue>().GoToUscitaST();
    });
    EXPECT_FALSE(penalty->loaded());
    const std::string trace = h.text();
    const auto closed = trace.find("unload But\n");
    ASSERT_NE(closed, std::string::npos) << trace;
    EXPECT_LT(closed, trace.find("load UscitaST\n")) << trace;
    EXPECT_EQ(h.lines("music").back(), "0 music Sndexit");
}

} // namespace
