// SdlAudio on SDL's dummy driver: lengths, bad files, the single effects channel, blocking
// effects, and the looping, switchable music track. The mixer is inspected through SDL2_mixer.
#include "sound/SdlAudio.h"

#include "SoundFixtures.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <random>
#include <utility>

using namespace soundtest;

namespace {

class SdlAudioTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(audio->isOpen()); }

    // Length of what channel 0 is playing, from the mixer's own chunk.
    static double playingChunkMs()
    {
        int rate = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&rate, &format, &channels);
        const Mix_Chunk* chunk = Mix_GetChunk(0);
        return chunk ? chunk->alen * 1000.0 / (rate * channels * (SDL_AUDIO_BITSIZE(format) / 8)) : -1;
    }

    TempDir dir;
    std::unique_ptr<SdlAudio> audio = std::make_unique<SdlAudio>();
};

TEST_F(SdlAudioTest, EffectLengthComesFromTheDecodedSound)
{
    // Rates and sample sizes unlike the device's, so a length read in the file's format shows.
    const struct { Tone tone; bool ogg; } cases[] = {
        {{.rate = 22050, .channels = 1, .bits = 16, .ms = 200}, false},
        {{.rate = 44100, .channels = 2, .bits = 16, .ms = 1500}, false},
        {{.rate = 8000, .channels = 1, .bits = 8, .ms = 50}, false},
        {{.rate = 48000, .channels = 2, .bits = 8, .ms = 333}, false},
        {{.rate = 22050, .channels = 1, .ms = 400}, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.ogg ? "OGG " : "WAV ") << c.tone.rate << " Hz, "
                                        << c.tone.channels << " ch, " << c.tone.bits << " bit");
        const std::string name = "sound" + std::to_string(n++);
        const std::string path = c.ogg ? dir.write(name, oggBytes(c.tone)) : dir.writeTone(name, c.tone);
        EXPECT_NEAR(audio->effectLengthMs(path), c.tone.ms, 3);
        EXPECT_NEAR(audio->effectLengthMs(path), c.tone.ms, 3) << "second, cached look-up";
    }
}

// Every call must survive a file that is missing or cannot be decoded, quietly and at once.
TEST_F(SdlAudioTest, BadFilesAreSilentAndHarmless)
{
    std::mt19937 random(7);
    std::string noise(4096, '\0');
    for (char& byte : noise)
        byte = static_cast<char>(random());
    const Tone second{.rate = 22050, .ms = 1000};

    const struct {
        const char* name;
        std::optional<std::string> bytes; // none: do not create the file
        double maxLengthMs;               // a truncated file may keep what it has, no more
    } cases[] = {
        {"missing", std::nullopt, 0},
        {"empty", std::string(), 0},
        {"random bytes", noise, 0},
        {"mp3 sync then noise", "\xFF\xFB\x90\x64" + noise, 0},
        {"RIFF only", std::string("RIFF"), 0},
        {"OggS then noise", "OggS" + noise, 0},
        {"OGG cut short", oggBytes(second).substr(0, 4000), 1000},
        {"header without samples", wavBytes({.ms = 0}), 0},
        {"header says 1 s, 40 ms present", truncatedWavBytes(second, 40), 45},
        {"header cut in the middle", wavBytes(second).substr(0, 30), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.bytes ? dir.write(c.name, *c.bytes) : (dir.path() / c.name).string();

        StderrCapture err;
        const double length = audio->effectLengthMs(path);
        const double start = nowMs();
        audio->playEffect(path, false);
        audio->playEffect(path, true);
        const double waited = nowMs() - start;
        audio->setMusic(path);
        SDL_Delay(30); // let the mixer thread run over whatever was loaded
        audio->setMusic(path);
        EXPECT_EQ(err.text(), "");

        EXPECT_GE(length, 0);
        EXPECT_LE(length, c.maxLengthMs);
        EXPECT_LT(waited, c.maxLengthMs + 150);
    }

    SCOPED_TRACE("a folder in place of a file");
    StderrCapture err;
    const std::string folder = dir.path().string();
    EXPECT_EQ(audio->effectLengthMs(folder), 0);
    audio->playEffect(folder, true);
    audio->setMusic(folder);
    EXPECT_FALSE(Mix_PlayingMusic());
    EXPECT_EQ(err.text(), "");
}

TEST_F(SdlAudioTest, NewEffectCutsOffTheOneStillPlaying)
{
    const std::string longOne = dir.writeTone("long", {.ms = 600});
    const std::string shortOne = dir.writeTone("short", {.ms = 120});

    audio->playEffect(longOne, false);
    SDL_Delay(50);
    audio->playEffect(shortOne, false);
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_NEAR(playingChunkMs(), 120, 3) << "channel 0 should hold the new effect";

    SDL_Delay(350); // past the short one, well before the long one would have ended
    EXPECT_EQ(Mix_Playing(-1), 0) << "the first effect must not carry on or come back";
}

TEST_F(SdlAudioTest, WaitBlocksForTheSoundsLengthAndAsyncReturnsAtOnce)
{
    const struct { double ms; bool wait; } cases[] = {{60, true}, {300, true}, {300, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ms << " ms, wait " << c.wait);
        const std::string path = dir.writeTone("tone" + std::to_string(c.ms), {.ms = c.ms});
        audio->effectLengthMs(path); // load first: the timing is about playing, not reading

        const double start = nowMs();
        audio->playEffect(path, c.wait);
        const double elapsed = nowMs() - start;
        if (c.wait) {
            EXPECT_GE(elapsed, c.ms - 40);
            EXPECT_LE(elapsed, c.ms + 200);
            EXPECT_EQ(Mix_Playing(0), 0);
        } else {
            EXPECT_LT(elapsed, 30);
            EXPECT_EQ(Mix_Playing(0), 1);
        }
    }
}

TEST_F(SdlAudioTest, MusicLoopsForeverAtHalfVolume)
{
    const Tone tune{.ms = 100};
    for (const auto& [format, bytes] : {std::pair{"WAV", wavBytes(tune)}, std::pair{"OGG", oggBytes(tune)}}) {
        SCOPED_TRACE(format);
        audio->setMusic(dir.write(format, bytes));
        SDL_Delay(300);
        EXPECT_TRUE(Mix_PlayingMusic());
        EXPECT_FALSE(Mix_PausedMusic());
        EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    }
}

TEST_F(SdlAudioTest, NewTrackReplacesTheOldAndABadOneLeavesSilence)
{
    audio->setMusic(dir.writeTone("first", {.ms = 400}));
    audio->setMusic(dir.writeTone("second", {.ms = 150}));
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_NEAR(Mix_MusicDuration(nullptr), 0.150, 0.005);

    audio->setMusic((dir.path() / "no such tune").string());
    EXPECT_FALSE(Mix_PlayingMusic());
}

TEST_F(SdlAudioTest, SwitchedOffMusicStaysPausedAcrossTrackChanges)
{
    const std::string first = dir.writeTone("first", {.ms = 400});
    const std::string second = dir.writeTone("second", {.ms = 150});

    audio->setMusic(first);
    audio->setMusicEnabled(false);
    EXPECT_TRUE(Mix_PausedMusic());

    audio->setMusic(second);
    EXPECT_TRUE(Mix_PausedMusic()) << "a new track must not start while switched off";
    EXPECT_NEAR(Mix_MusicDuration(nullptr), 0.150, 0.005) << "but it is loaded";
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);

    audio->setMusicEnabled(true);
    EXPECT_FALSE(Mix_PausedMusic());
    SDL_Delay(200);
    EXPECT_TRUE(Mix_PlayingMusic());

    // Switching works with no track at all, and the switch is remembered for the next one.
    audio->setMusic((dir.path() / "missing").string());
    audio->setMusicEnabled(false);
    audio->setMusicEnabled(false);
    audio->setMusic(first);
    EXPECT_TRUE(Mix_PausedMusic());
}

// Opening falls back to the dummy driver when the chosen one is missing, without a word.
TEST(SdlAudioOpen, FallsBackToTheDummyDriverQuietly)
{
    TempDir dir;
    const std::string tone = dir.writeTone("tone", {.ms = 200, .amplitude = 0}); // a real card may be open
    const char* const before = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = before ? before : "";

    const struct { const char* name; const char* driver; } cases[] = {
        {"a driver that does not exist", "no-such-driver"},
        {"SDL's own choice", nullptr}, // on a machine without a sound card this is the fallback too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.driver)
            setenv("SDL_AUDIODRIVER", c.driver, 1);
        else
            unsetenv("SDL_AUDIODRIVER");
        StderrCapture err;
        {
            SdlAudio audio;
            ASSERT_TRUE(audio.isOpen());
            EXPECT_NEAR(audio.effectLengthMs(tone), 200, 3);
            const double start = nowMs();
            audio.playEffect(tone, true);
            EXPECT_GE(nowMs() - start, 150) << "a waiting effect still takes its length";
        }
        EXPECT_EQ(err.text(), "");
    }

    // The next device is opened on the driver asked for again, not on the fallback.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (dir.path() / "out.raw").c_str(), 1);
    {
        SdlAudio again;
        ASSERT_TRUE(again.isOpen());
        EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "disk") << "the fallback must not stick";
    }
    unsetenv("SDL_DISKAUDIOFILE");
    if (before)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

} // namespace
