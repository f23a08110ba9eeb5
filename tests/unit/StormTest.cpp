// Bad input: thousands of random clicks and keys over the picker, the house, the road, the
// stadium, the slalom and their dialogues, every Esc answered No. Nothing crashes, no script gets
// stuck, and the story still goes on to the slalom. The penalty gets its own storm, from its start,
// since random keys hardly ever win the slalom.
#include "Harness.h"

#include "shell/Musique.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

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

TEST(Storm, RandomInputNeverBreaksThePenalty)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        Harness h(penaltyStormScript(seed));
        const int code = h.run([&] { startAtThePenalty(h.runtime); });
        const std::string trace = h.text();
        EXPECT_EQ(code, 0) << "seed " << seed;
        EXPECT_EQ(trace.find(" stall "), std::string::npos) << "seed " << seed;
        // The ball was kicked and the penalty handed over: to the slalom, a retry or the way out.
        EXPECT_NE(trace.find(" sound Passo async\n"), std::string::npos) << "seed " << seed;
        EXPECT_NE(trace.find(" unload But\n"), std::string::npos)
            << "seed " << seed << "\n" << trace.substr(trace.size() > 3000 ? trace.size() - 3000 : 0);
    }
}

TEST(Storm, RandomInputNeverBreaksTheStory)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        Harness h(stormScript(seed));
        const int code = h.run([&] { h.runtime.scene<Musique>(); });
        const std::string trace = h.text();
        EXPECT_EQ(code, 0) << "seed " << seed;
        EXPECT_EQ(trace.find(" stall "), std::string::npos) << "seed " << seed;
        // Either the player confirmed an Esc (a random key may), or the story passed the stadium
        // and went on in the slalom: lost and started over, or handed over to the penalty.
        const bool quitByEsc = trace.find("-> 6\n") != std::string::npos;
        // Or Tab took the picker's keyboard to Cancel and a random Enter pressed it.
        const bool quitByCancel = trace.find(" quit\n") != std::string::npos && trace.find("unload Lingua\n") == std::string::npos;
        const bool passedStadium = trace.find("unload Stadio\n") != std::string::npos;
        const bool playedSlalom = trace.find("unload MezzoStadio\n") != std::string::npos;
        EXPECT_TRUE(quitByEsc || quitByCancel || (passedStadium && playedSlalom))
            << "seed " << seed << "\n" << trace.substr(trace.size() > 3000 ? trace.size() - 3000 : 0);
    }
}

} // namespace
