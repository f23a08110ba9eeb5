// SPDX-License-Identifier: GPL-3.0-or-later
// SdlAudio on SDL's disk driver, which writes the mixed output to a raw file: proof that
// effects and music really reach the device, at the right level, and that "off" means silence.
#include "runtime/sdl/SdlAudio.h"

#include "SoundFixtures.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>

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
        EXPECT_GT(std::filesystem::file_size(output), 0u) << "nothing was written to " << output;
        return peakWritten();
    }

    // The loudest sample in the device's output file.
    double peakWritten() const
    {
        std::ifstream in(output, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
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

// The game's volume, mute and music switch, as heard: an effect of amplitude 0.5 or a tune of 0.8
// (heard at 0.4), played after the setting.
TEST_F(SdlAudioHeardTest, VolumeMuteAndSilencedMusicAreHeardAsSet)
{
    const std::string tone = dir.writeTone("tone", {.ms = 150, .amplitude = 0.5});
    const std::string tune = dir.writeTone("tune", {.ms = 100, .amplitude = 0.8});
    struct Case {
        const char* what;
        void (*set)(SdlAudio&);
        bool music;
        double peak;
    };
    const Case cases[] = {
        {"effect at half volume", [](SdlAudio& a) { a.setVolume(50); }, false, 0.25},
        {"music at half volume", [](SdlAudio& a) { a.setVolume(50); }, true, 0.2},
        {"effect muted", [](SdlAudio& a) { a.setMuted(true); }, false, 0},
        {"music muted", [](SdlAudio& a) { a.setMuted(true); }, true, 0},
        {"music muted and back on", [](SdlAudio& a) { a.setMuted(true); a.setMuted(false); }, true, 0.4},
        {"effect with the music silenced", [](SdlAudio& a) { a.silenceMusic(true); }, false, 0.5},
        {"music silenced", [](SdlAudio& a) { a.silenceMusic(true); }, true, 0},
        {"volume 0", [](SdlAudio& a) { a.setVolume(0); }, false, 0},
    };
    for (const Case& c : cases) {
        Uint64 waited = 0;
        const double peak = peakOf([&](SdlAudio& audio) {
            c.set(audio);
            if (c.music) {
                // The track loops: a longer wait only gives a loaded machine's audio thread time to mix it.
                audio.setMusic(tune);
                SDL_Delay(400);
                return;
            }
            const Uint64 start = SDL_GetTicks64();
            audio.playEffect(tone, true);
            waited = SDL_GetTicks64() - start;
        });
        EXPECT_NEAR(peak, c.peak, 0.05) << c.what;
        // Silenced or not, a waiting effect plays on for its whole length.
        if (!c.music) {
            EXPECT_GE(waited, 140u) << c.what;
        }
    }
}

// The disk driver gives its device up when a write fails, as the pulseaudio driver does when its
// server goes away: here the file may grow no further than a limit. Once the limit is lifted the
// device is opened again, with one line, and the music goes on; a device in use is left alone.
TEST_F(SdlAudioHeardTest, LostDeviceIsOpenedAgainAndTheMusicGoesOn)
{
    const std::string tune = dir.writeTone("tune", {.ms = 100, .amplitude = 0.8});
    const auto written = [this] { return std::filesystem::file_size(output); };
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    rlimit small = limit;
    small.rlim_cur = rlim_t{64} * 1024;  // about 0.4 s of the device's output
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    SdlAudio audio;
    audio.setMusic(tune);
    SDL_Delay(800);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const auto whenLost = written();
    SDL_Delay(200);
    ASSERT_EQ(written(), whenLost) << "the device was not lost";

    StderrCapture captured;
    audio.reopenIfLost();
    SDL_Delay(300);
    audio.reopenIfLost();
    // The disk driver announces itself at each open; the game says one line of its own.
    const std::string said = captured.text();
    EXPECT_NE(said.find("tobi: the audio device was lost; opening it again\n"), std::string::npos) << said;
    EXPECT_EQ(said.find("tobi:"), said.rfind("tobi:")) << said;
    const auto reopened = written();
    SDL_Delay(200);
    EXPECT_GT(written(), reopened) << "nothing is played after the device was opened again";
    EXPECT_NEAR(peakWritten(), 0.4, 0.05) << "the music did not go on";
    std::signal(SIGXFSZ, SIG_DFL);
}

} // namespace
