// SPDX-License-Identifier: GPL-3.0-or-later
// SdlAudio on SDL's disk driver, which writes the mixed output to a raw file: proof that
// effects and music really reach the device, at the right level, and that "off" means silence.
#include "runtime/sdl/SdlAudio.h"

#include "SoundFixtures.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

using namespace soundtest;

namespace {

constexpr double kFullScale = 32767;

class SdlAudioHeardTest : public testing::Test {
protected:
    void SetUp() override
    {
        const char* const driver = std::getenv("SDL_AUDIODRIVER");
        const char* const file = std::getenv("SDL_DISKAUDIOFILE");
        if (!driver || std::strcmp(driver, "disk") != 0 || !file)
            GTEST_SKIP() << "needs SDL_AUDIODRIVER=disk and SDL_DISKAUDIOFILE";
        output = file;
    }

    // Opens the device, lets play() use it, closes it and returns the loudest sample written.
    template <typename Play>
    double peakOf(Play play)
    {
        {
            SdlAudio audio;
            EXPECT_TRUE(audio.isOpen());
            int rate = 0, channels = 0;
            Uint16 format = 0;
            Mix_QuerySpec(&rate, &format, &channels);
            EXPECT_EQ(format, AUDIO_S16SYS) << "the samples below are read as 16-bit";
            play(audio);
        }
        std::ifstream in(output, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
        EXPECT_GT(bytes.size(), 0u) << "nothing was written to " << output;
        int peak = 0;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            Sint16 sample = 0;
            std::memcpy(&sample, &bytes[i], 2);
            peak = std::max(peak, std::abs(int{sample}));
        }
        return peak / kFullScale;
    }

    TempDir dir;
    std::string output;
};

TEST_F(SdlAudioHeardTest, WaitingEffectIsHeardAtFullLevel)
{
    const std::string tone = dir.writeTone("tone", {.ms = 150, .amplitude = 0.5});
    EXPECT_NEAR(peakOf([&](SdlAudio& audio) { audio.playEffect(tone, true); }), 0.5, 0.05);
}

TEST_F(SdlAudioHeardTest, GameSplatSoundIsHeard)
{
    const std::filesystem::path splat = std::filesystem::path(TOBI_BIN_DIR) / "Splat";
    if (!std::filesystem::exists(splat))
        GTEST_SKIP() << splat << " has not been built";
    EXPECT_GT(peakOf([&](SdlAudio& audio) {
        ASSERT_GT(audio.effectLengthMs(splat.string()), 0);
        audio.playEffect(splat.string(), true);
    }), 0.02);
}

TEST_F(SdlAudioHeardTest, MusicIsHeardSixDecibelsDown)
{
    const std::string tune = dir.writeTone("tune", {.ms = 100, .amplitude = 0.8});
    EXPECT_NEAR(peakOf([&](SdlAudio& audio) {
        audio.setMusic(tune);
        SDL_Delay(150);
    }), 0.4, 0.05);
}

TEST_F(SdlAudioHeardTest, TrackSetWhileSwitchedOffIsNotHeard)
{
    const std::string tune = dir.writeTone("tune", {.ms = 100, .amplitude = 0.8});
    EXPECT_EQ(peakOf([&](SdlAudio& audio) {
        audio.setMusicEnabled(false);
        audio.setMusic(tune);
        SDL_Delay(100);
    }), 0);
}

} // namespace
