// SPDX-License-Identifier: GPL-3.0-or-later
// The game clock's rules, as sequences of real times in and game times out; and a waiting cue on
// the real backend, held its whole length while the game's time lags the real clock.
#include "runtime/GameClock.h"
#include "runtime/Audio.h"
#include "runtime/qt/QtBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace rt;

namespace {

struct Step {
    enum Op { Wait, Jump, Hold } op;
    double real;     // the real clock as the step happens
    double arg = 0;  // Wait: the deadline the wait was to end at; Hold: the cue's length
    double game;     // the game's time after the step
    double holdUntil = 0;  // Hold: the real time the thread is held until
};

TEST(GameClock, RealTimesAndDeadlinesInGameTimesOut)
{
    constexpr double kTick = 1000.0 / 64;
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"woken on time, then early by input", {{Step::Wait, kTick, kTick, kTick}, {Step::Wait, 20, 2 * kTick, 20}}},
        // A tick that comes late happens at its own time: the next one is due from there.
        {"a late wake", {{Step::Wait, 40, kTick, kTick}, {Step::Wait, 47, 2 * kTick, 2 * kTick}}},
        {"late by just the longest catch-up", {{Step::Wait, 131.25, 31.25, 31.25}}},
        // Past it, the game's time jumps to the real clock: the late timer ticks once.
        {"a stall of 0.3 s", {{Step::Wait, 331.25, 31.25, 331.25}, {Step::Wait, 347, 331.25 + kTick, 331.25 + kTick}}},
        // The platform's box held the thread: nothing ran meanwhile, and the game's time is now.
        {"a box held open", {{Step::Wait, 1000, 1000, 1000}, {Step::Jump, 6500, 0, 6500}, {Step::Wait, 6510, 6500 + kTick, 6510}}},
        {"never back", {{Step::Wait, 500, 500, 500}, {Step::Wait, 505, 450, 500}, {Step::Jump, 505, 0, 505}}},
        // The cue starts to sound now: on the real clock it holds its whole length from here,
        // while the game's time moves on by that length from where it stood.
        {"a cue held on time", {{Step::Wait, 500, 500, 500}, {Step::Hold, 500, 1900, 2400, 2400}}},
        {"a cue held while the clock lags", {{Step::Wait, 990, 900, 900}, {Step::Hold, 995, 420, 1320, 1415}}},
        {"a cue with nothing to hear", {{Step::Wait, 300, 300, 300}, {Step::Hold, 302, 0, 300, 302}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double real = 0;
        GameClock clock([&real] { return real; });
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            SCOPED_TRACE("step " + std::to_string(i + 1));
            real = s.real;
            switch (s.op) {
            case Step::Wait: clock.afterWait(s.arg); break;
            case Step::Jump: clock.jump(); break;
            case Step::Hold: EXPECT_DOUBLE_EQ(clock.hold(s.arg), s.holdUntil); break;
            }
            EXPECT_DOUBLE_EQ(clock.now(), s.game);
        }
        clock.restart();
        EXPECT_EQ(clock.now(), 0);
    }
}

class NoteMoves final : public GameClock::Watcher {
public:
    void clockJumped(double fromMs, double toMs) override { notes.push_back("jump " + std::to_string(fromMs) + " " + std::to_string(toMs)); }
    void cueHolds(double lengthMs) override { notes.push_back("hold " + std::to_string(lengthMs)); }
    std::vector<std::string> notes;
};

std::string note(const char* what, double a, double b = -1)
{
    return std::string(what) + " " + std::to_string(a) + (b >= 0 ? " " + std::to_string(b) : "");
}

// The moves a replay cannot work out by itself are told: a jump from where a wake on time leaves
// the clock, and each cue's length as held. A catch-up within the limit, the box's jump (its
// answer is timed) and a wait that the clock already stands past are not.
TEST(GameClock, TellsItsWatcherWhatTheRealClockDecided)
{
    const struct {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> notes;
    } cases[] = {
        {"a stall of 0.3 s", {{Step::Wait, 331.25, 31.25, 331.25}}, {note("jump", 31.25, 331.25)}},
        {"late by just the longest catch-up", {{Step::Wait, 131.25, 31.25, 31.25}}, {}},
        {"a box held open", {{Step::Jump, 6500, 0, 6500}}, {}},
        // The timer fell due while the cue held: the clock stands at the cue's end and goes on
        // to the real clock from there, by the lag the cue started with.
        {"a cue that held past a timer", {{Step::Wait, 505, 500, 500}, {Step::Hold, 505, 1900, 2400, 2405},
                                          {Step::Wait, 2405, 515.625, 2405}},
         {note("hold", 1900), note("jump", 2400, 2405)}},
        {"a cue with nothing to hear", {{Step::Hold, 0, -5, 0, 0}}, {note("hold", 0)}},
        {"a late wake the clock stands past", {{Step::Hold, 0, 900, 900, 900}, {Step::Wait, 400, 200, 900}}, {note("hold", 900)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double real = 0;
        GameClock clock([&real] { return real; });
        NoteMoves moves;
        clock.setWatcher(&moves);
        for (const Step& s : c.steps) {
            real = s.real;
            switch (s.op) {
            case Step::Wait: clock.afterWait(s.arg); break;
            case Step::Jump: clock.jump(); break;
            case Step::Hold: clock.hold(s.arg); break;
            }
            EXPECT_DOUBLE_EQ(clock.now(), s.game);
        }
        EXPECT_EQ(moves.notes, c.notes);
    }
}

// A device whose effects last 200 ms, and whose mixer plays each one for `mixerMs` after it
// started (a sound starts with the mixer's next buffer), or for ever (a stalled device).
class FixedLength final : public Audio {
public:
    explicit FixedLength(double mixerMs = 0) : m_mixerMs(mixerMs) {}
    void playEffect(const std::string&, bool) override { m_started = Clock::now(); }
    void setMusic(const std::string&) override {}
    void setMusicEnabled(bool) override {}
    void setMuted(bool) override {}
    double effectLengthMs(const std::string&) override { return 200; }
    bool effectPlaying() override
    {
        return std::chrono::duration<double, std::milli>(Clock::now() - m_started).count() < m_mixerMs;
    }

private:
    using Clock = std::chrono::steady_clock;
    double m_mixerMs;
    Clock::time_point m_started;
};

// The game's time lags the real clock by 60 ms (a wake that came late), and a waiting cue of
// 200 ms starts: the real game holds the thread the cue's whole length, not the length less the lag.
TEST(GameClock, AWaitingCueHoldsItsWholeLengthWhileTheGameLags)
{
    QtBackend backend(std::make_unique<FixedLength>(), "/game");
    backend.startClock();
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    backend.clock().afterWait(backend.realNowMs() - 60);
    const double lag = backend.realNowMs() - backend.nowMs();
    ASSERT_GE(lag, 60);
    const double before = backend.nowMs();
    const double start = backend.realNowMs();
    backend.audio().playEffect("/game/Camera", true);
    const double held = backend.realNowMs() - start;
    EXPECT_GE(held, 200);
    EXPECT_GE(backend.nowMs() - before, 200) << "the game's time moves on by the hold";
    EXPECT_LE(backend.nowMs() - before, held);
}

// The hold goes on while the mixer still plays the cue, so the next effect cannot cut its end
// off; a device that never lets it go holds the game at most 50 ms past the length. The game's
// time moves on by the hold as it was, and a recording writes that down for its replay.
TEST(GameClock, AWaitingCueHoldsUntilTheMixerHasPlayedIt)
{
    const struct {
        const char* name;
        double mixerMs;
        double least, most;  // the hold on the real clock
    } cases[] = {
        {"the mixer done before the length", 150, 200, 245},
        {"the mixer a buffer late", 223, 223, 265},
        {"a stalled device", 1e9, 250, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QtBackend backend(std::make_unique<FixedLength>(c.mixerMs), "/game");
        NoteMoves moves;
        backend.clock().setWatcher(&moves);
        backend.startClock();
        const double before = backend.nowMs();
        const double start = backend.realNowMs();
        backend.audio().playEffect("/game/Camera", true);
        const double held = backend.realNowMs() - start;
        EXPECT_GE(held, c.least);
        EXPECT_LE(held, c.most);
        ASSERT_EQ(moves.notes.size(), 1u);
        const double told = std::stod(moves.notes[0].substr(5));
        EXPECT_GE(told, c.least);
        EXPECT_LE(told, held);
        EXPECT_DOUBLE_EQ(backend.nowMs(), before + told);
        backend.clock().setWatcher(nullptr);
    }
}

} // namespace
