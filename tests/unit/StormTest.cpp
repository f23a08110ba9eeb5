// SPDX-License-Identifier: GPL-3.0-or-later
// Bad input: thousands of random clicks and keys over the picker, the house, the road, the
// stadium, the slalom and their dialogues, every Esc answered No. Nothing crashes, no script gets
// stuck, and the story still goes on to the slalom. The penalty gets its own storm, from its start,
// since random keys hardly ever win the slalom; the whole story, played along its path, gets storms
// wherever input must change nothing: the stadium arrival, the exit and the credits.
#include "Harness.h"

#include "shell/Musique.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>

using namespace rt;

namespace {

class StormScript {
public:
    explicit StormScript(unsigned seed) : m_random(seed) {}

    // Keys down or up, with any shift state; clicks anywhere, with any button, when asked.
    void storm(int& at, int events, int maxGapMs, bool clicks)
    {
        static constexpr int kKeys[] = {13, 27, 32, 38, 40, 68, 76, 65, 9};
        for (int i = 0; i < events; ++i) {
            at += pick(0, maxGapMs);
            if (clicks && pick(0, 2) == 0)
                m_s << "at " << at << " click " << pick(-3000, 13000) << " " << pick(-3000, 10000) << " " << (1 << pick(0, 2)) << "\n";
            else
                m_s << "at " << at << " " << (pick(0, 1) ? "down " : "up ") << kKeys[pick(0, 8)] << " " << pick(0, 7) << "\n";
        }
    }
    // A patient player: answers whatever is asked and clicks at the lower left, which is the jeep
    // in the house and the lower road on the road, then lets the walk or drive finish. Random
    // keys keep coming meanwhile, into the stadium and the slalom.
    void patience(int& at, int forMs)
    {
        const int end = at + forMs;
        for (int t = at + 500; t < end; t += 6000) {
            m_s << "at " << t << " key 13\nat " << t + 100 << " key 13\nat " << t + 200 << " click 1000 3900\n";
            int keysAt = t + 300;
            storm(keysAt, 50, 100, false);  // at most 5 s, before the next round
        }
        at = end;
    }
    // Releases of D, one every gapMs.
    void taps(int& at, int count, int gapMs)
    {
        for (int i = 0; i < count; ++i) {
            at += gapMs;
            m_s << "at " << at << " key 68\n";
        }
    }
    // A line of the player's own, in its place among the storms.
    void line(const std::string& text) { m_s << text << "\n"; }
    void enter(int& at)
    {
        at += 100;
        m_s << "at " << at << " key 13\n";
    }
    std::string text(int endAt)
    {
        std::ostringstream whole;
        // Answers may repeat: a thousand to a line keeps each line well under the line limit.
        for (int line = 0; line < 30; ++line) {
            whole << "answer";
            for (int i = 0; i < 1000; ++i)
                whole << " no";
            whole << "\n";
        }
        whole << m_s.str() << "end " << endAt << "\n";
        return whole.str();
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    std::mt19937 m_random;
    std::ostringstream m_s;
};

std::string stormScript(unsigned seed)
{
    StormScript s(seed);
    int at = 3000;
    s.storm(at, 10000, 10, true);
    s.patience(at, 120000);
    // The slalom under fire, with Enter for its boxes between the bursts.
    for (int round = 0; round < 60; ++round) {
        s.storm(at, 100, 10, true);
        s.enter(at);
    }
    return s.text(at + 10000);
}

// Storms with bursts of D taps in between, so that every power from weak to full comes up, and
// Enter for the boxes: "Press D", the outcome's message and "Retry?", whose first button retries.
std::string penaltyStormScript(unsigned seed)
{
    StormScript s(seed);
    int at = 0;
    for (int round = 0; round < 60; ++round) {
        s.storm(at, 40, 20, true);
        s.taps(at, round * 7 % 40, 30);
        s.enter(at);
        at += 2000;
    }
    return s.text(at + 20000);
}

// The story along its path: English, Yes on the road, a clean slalom, power 34 and a roll that
// scores, "Retry?" answered with the second button. Storms over the stadium arrival until its
// cheers begin (a key held back by a waiting cue would close the greeting early), then from the
// exit to past the end of the credits. The sounds that wait last as long as the game's own.
std::string wholeStoryScript(unsigned seed, bool storms = true)
{
    StormScript s(seed);
    s.line("roll 0.33");
    for (const char* step : {"3100 choose English", "3500 press Ok", "3600 key 13", "3700 click 1000 3900",
                             "5400 click 600 3700", "6700 press N1"})
        s.line(std::string("at ") + step);
    int at = 7450;
    if (storms)
        s.storm(at, 500, 10, true);  // up to 12450, before the first cheer that waits (13677)
    for (const char* step : {"22900 press Continua", "24000 press Continua", "31025 down 40", "31290 up 40",
                             "32025 down 38", "32240 up 38", "33425 down 40", "33640 up 40", "34625 down 38",
                             "34840 up 38", "38100 press Continua"})
        s.line(std::string("at ") + step);
    at = 42050;
    s.taps(at, 34, 50);
    s.line("at 57800 press N2");
    at = 57850;
    if (storms)
        s.storm(at, 6000, 20, true);  // about a minute: the exit, the whole roll and past it
    return s.text(120000);
}

const std::map<std::string, double> kStorySounds = {{"stop", 1900}, {"Bravo", 3500}, {"Camera", 420},
                                                    {"auto", 3200}, {"Police", 3000}, {"Passo", 160}};

// The trace without its times and without the quit confirmations: what the story did.
std::vector<std::string> storyLines(const std::string& trace, const std::string& from, const std::string& to)
{
    std::vector<std::string> out;
    std::istringstream in(trace);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        const std::string what = line.substr(line.find(' ') + 1);
        inside = inside || what == from;
        if (inside && what.rfind("msgbox ", 0) != 0)
            out.push_back(what);
        if (inside && what == to)
            break;
    }
    return out;
}

// Runs a storm and checks what every storm must leave: status 0, no stall, no error line.
// Returns the trace, and its end with the seed, to show when a later check fails.
template <class Start> std::pair<std::string, std::string> runStorm(Harness& h, unsigned seed, Start start)
{
    const int code = h.run(start);
    std::string trace = h.text();
    std::string tail = "seed " + std::to_string(seed) + "\n" + trace.substr(trace.size() > 3000 ? trace.size() - 3000 : 0);
    EXPECT_EQ(code, 0) << tail;
    EXPECT_EQ(trace.find(" stall "), std::string::npos) << tail;
    EXPECT_EQ(trace.find(" error "), std::string::npos) << tail;
    return {trace, tail};
}

TEST(Storm, RandomInputAtTheEndChangesNothingAndTheCreditsEndTheGame)
{
    // The same path without a storm: the exit as it plays untouched.
    Harness calm(wholeStoryScript(0, false), kStorySounds);
    ASSERT_EQ(calm.run([&] { calm.runtime.scene<Musique>(); }), 0);
    const auto calmTrace = calm.text();
    ASSERT_NE(calmTrace.find(" show Credits\n"), std::string::npos) << calmTrace;

    for (unsigned seed : {1u, 2u, 3u}) {
        Harness h(wholeStoryScript(seed), kStorySounds);
        const auto [trace, tail] = runStorm(h, seed, [&] { h.runtime.scene<Musique>(); });
        EXPECT_EQ(trace.find("-> 6\n"), std::string::npos) << tail;
        EXPECT_NE(trace.find("-> 7\n"), std::string::npos) << "some Esc was asked about, seed " << seed;

        // The exit and the credits' opening play as they do untouched, Esc answered No aside.
        EXPECT_EQ(storyLines(trace, "load UscitaST", "show Credits"), storyLines(calmTrace, "load UscitaST", "show Credits"))
            << tail;
        // The game ends with the first key after the roll's 620 ticks, and only then.
        const auto credits = h.lines("show Credits");
        const auto quits = h.lines("quit");
        ASSERT_EQ(credits.size(), 1u) << tail;
        ASSERT_EQ(quits.size(), 1u) << tail;
        EXPECT_TRUE(trace.ends_with(quits[0] + "\n")) << tail;
        EXPECT_GE(std::stod(quits[0]), std::stod(credits[0]) + 620 * 50) << tail;
        EXPECT_LT(std::stod(quits[0]), std::stod(credits[0]) + 620 * 50 + 200) << tail;
    }
}

// How a storm's run stopped: at its end time, or by quitting (Cancel on the picker, a confirmed
// Esc, a key after the credits).
std::string howItStopped(const std::string& trace)
{
    return trace.ends_with(" quit\n") ? "quit" : trace.ends_with(" end\n") ? "end" : "neither";
}

// Where the penalty handed over, each way once, in story order: "retry" (the penalty again),
// "slalom" (back after a miss) and "exit" (after a goal, the second button).
std::string penaltyWaysOut(const std::string& trace)
{
    std::set<std::string> next;
    std::istringstream in(trace);
    bool leftPenalty = false;
    for (std::string line; std::getline(in, line);) {
        const std::string what = line.substr(line.find(' ') + 1);
        if (what == "unload But")
            leftPenalty = true;
        else if (leftPenalty && what.rfind("load ", 0) == 0) {
            next.insert(what.substr(5));
            leftPenalty = false;
        }
    }
    std::string out;
    for (const auto& [scene, way] : {std::pair{"But", "retry"}, {"MezzoStadio", "slalom"}, {"UscitaST", "exit"}})
        if (next.count(scene))
            out += std::string(" ") + way;
    return out;
}

// The scenes a storm over the story passed (unloaded), and whether an Esc was confirmed.
std::string storyReached(const std::string& trace)
{
    std::string out;
    for (const char* scene : {"Lingua", "Maison", "Chemin", "Stadio", "MezzoStadio", "But"})
        if (trace.find(std::string(" unload ") + scene + "\n") != std::string::npos)
            out += std::string(" ") + scene;
    if (trace.find("-> 6\n") != std::string::npos)
        out += " esc-confirmed";
    return out;
}

struct StormCase {
    unsigned seed;
    const char* stopped;  // howItStopped
    const char* outcome;  // penaltyWaysOut or storyReached
};

TEST(Storm, RandomInputNeverBreaksThePenalty)
{
    // One seed for each way the penalty can be left; the last reaches the credits, whose first key quits.
    const StormCase cases[] = {{3, "end", " retry"}, {1, "end", " retry slalom"}, {5, "quit", " retry exit"}};
    for (const StormCase& c : cases) {
        Harness h(penaltyStormScript(c.seed));
        const auto [trace, tail] = runStorm(h, c.seed, [&] { startAtThePenalty(h.runtime); });
        EXPECT_EQ(howItStopped(trace), c.stopped) << tail;
        EXPECT_EQ(penaltyWaysOut(trace), c.outcome) << tail;
    }
}

TEST(Storm, RandomInputNeverBreaksTheStory)
{
    // Each seed gets through the picker, the house, the road and the stadium to the slalom, which
    // it loses and starts over until the end: random keys hardly ever win it.
    for (unsigned seed : {1u, 3u, 4u}) {
        Harness h(stormScript(seed));
        const auto [trace, tail] = runStorm(h, seed, [&] { h.runtime.scene<Musique>(); });
        EXPECT_EQ(howItStopped(trace), "end") << tail;
        EXPECT_EQ(storyReached(trace), " Lingua Maison Chemin Stadio MezzoStadio") << tail;
        EXPECT_GE(h.lines("load MezzoStadio").size(), 2u) << tail;
    }
}

} // namespace
