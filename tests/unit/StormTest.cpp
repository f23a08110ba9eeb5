// Bad input: ten thousand random clicks and keys over the picker, the house, the road and their
// dialogues. Nothing crashes, no script gets stuck, and the story still reaches the stadium.
#include "Harness.h"

#include "shell/Musique.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace {

std::string stormScript(unsigned seed)
{
    std::mt19937 random(seed);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::ostringstream s;
    s << "answer";
    for (int i = 0; i < 10001; ++i)
        s << " no";
    s << "\n";
    const int keys[] = {13, 27, 32, 38, 40, 68, 76, 65, 9};
    int at = 3000;
    for (int i = 0; i < 10000; ++i) {
        at += pick(0, 10);
        if (pick(0, 2) == 0)
            s << "at " << at << " click " << pick(-3000, 13000) << " " << pick(-3000, 10000) << " " << (1 << pick(0, 2)) << "\n";
        else
            s << "at " << at << " " << (pick(0, 1) ? "down " : "up ") << keys[pick(0, 8)] << " " << pick(0, 7) << "\n";
    }
    // Then a patient player: answers whatever is asked and clicks at the lower left, which is the
    // jeep in the house and the lower road on the road, then lets the walk or drive finish.
    for (int t = at + 500; t < at + 120000; t += 6000)
        s << "at " << t << " key 13\nat " << t + 100 << " key 13\nat " << t + 200 << " click 1000 3900\n";
    s << "end " << at + 130000 << "\n";
    return s.str();
}

TEST(Storm, RandomInputNeverBreaksTheStory)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        Harness h(stormScript(seed));
        const int code = h.run([&] { h.runtime.scene<Musique>(); });
        const std::string trace = h.text();
        EXPECT_EQ(code, 0) << "seed " << seed;
        EXPECT_EQ(trace.find(" stall "), std::string::npos) << "seed " << seed;
        // Either the player confirmed an Esc (a random key may), or the road handed over to the stadium.
        const bool quitByEsc = trace.find("-> 6\n") != std::string::npos;
        // Or Tab took the picker's keyboard to Cancel and a random Enter pressed it.
        const bool quitByCancel = trace.find(" quit\n") != std::string::npos && trace.find("unload Lingua\n") == std::string::npos;
        const bool reachedStadium = trace.find("music off\n") != std::string::npos
            && trace.find("unload Chemin\n") != std::string::npos;
        EXPECT_TRUE(quitByEsc || quitByCancel || reachedStadium) << "seed " << seed << "\n" << trace.substr(trace.size() > 3000 ? trace.size() - 3000 : 0);
    }
}

} // namespace
