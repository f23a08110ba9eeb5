// SPDX-License-Identifier: GPL-3.0-or-later
// SdlAudio on SDL's dummy driver: lengths, bad files, the single effects channel, blocking
// effects, and the looping, switchable music track. The mixer is inspected through SDL2_mixer.
#include "runtime/sdl/SdlAudio.h"

#include "SoundFixtures.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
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

// Files beside the game are untrusted. Each bad file, as an effect and as music, is skipped at
// once with one line on stderr naming it and why, however often it is asked for; a missing file
// is skipped without a word. Nothing crashes, nothing hangs, and nothing plays.
TEST_F(SdlAudioTest, UnusableFilesAreNamedOnceAndSkipped)
{
    std::mt19937 random(7);
    std::string noise(4096, '\0');
    for (char& byte : noise)
        byte = static_cast<char>(random());
    const Tone second{.rate = 22050, .ms = 1000};
    const std::string ogg = oggBytes(second);
    const std::size_t firstPage = ogg.find("OggS", 4); // the identification header's page ends here
    const auto bytes = [](const std::string& content) {
        return [content](const std::filesystem::path& path) { std::ofstream(path, std::ios::binary) << content; };
    };

    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> make; // none: the file is missing
        const char* reason;                                      // in the line; "" for any
    } cases[] = {
        {"missing", nullptr, nullptr},
        {"empty", bytes(""), "an empty file"},
        {"random bytes", bytes(noise), "neither WAV nor Ogg Vorbis"},
        {"mp3 sync then noise", bytes("\xFF\xFB\x90\x64" + noise), "neither WAV nor Ogg Vorbis"},
        {"RIFF only", bytes("RIFF"), "not a WAV file"},
        {"WAV header then random bytes", bytes(std::string("RIFF\x10\x10\0\0WAVE", 12) + noise), ""},
        {"Ogg header then random bytes", bytes("OggS" + noise), ""},
        {"Vorbis identification then random bytes", bytes(ogg.substr(0, firstPage) + noise), "cannot be decoded"},
        {"header without samples", bytes(wavBytes({.ms = 0})), "no sound data"},
        {"header cut in the middle", bytes(wavBytes(second).substr(0, 30)), "format chunk cut short"},
        {"data length past the end", bytes(truncatedWavBytes(second, 40)), "a data length of 44100 bytes where the file holds 1764"},
        {"8-bit mono at 1 Hz, 6087 samples", bytes(rawWavBytes({.rate = 1, .bits = 8}, std::string(6087, '\x80'))),
         "a sample rate of 1 Hz"},
        {"16-bit mono at 1 Hz, 400000 samples", bytes(rawWavBytes({.rate = 1}, std::string(800000, '\0'))), "1 Hz"},
        {"0 channels", bytes(rawWavBytes({.channels = 0}, noise)), "0 channels"},
        {"255 channels", bytes(rawWavBytes({.channels = 255}, noise)), "255 channels"},
        {"4 GHz", bytes(rawWavBytes({.rate = 4'000'000'000u}, noise)), "4000000000 Hz"},
        {"7 bits", bytes(rawWavBytes({.bits = 7}, noise)), "7 bits"},
        {"byte rate off by one", bytes(rawWavBytes({.byteRate = 44101}, noise)), "byte rate"},
        {"a FIFO", [](const std::filesystem::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, "not a regular file"},
        {"a folder", [](const std::filesystem::path& path) { std::filesystem::create_directory(path); }, "a folder"},
        {"past the size cap", [&](const std::filesystem::path& path) {
             bytes(wavBytes(second))(path);
             std::filesystem::resize_file(path, 16 * 1024 * 1024 + 1); // sparse: costs no disk
         }, "larger than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto effect = dir.path() / (std::string(c.name) + " (effect)");
        const auto music = dir.path() / (std::string(c.name) + " (music)");
        if (c.make) {
            c.make(effect);
            c.make(music);
        }

        StderrCapture err;
        const double start = nowMs();
        const double length = audio->effectLengthMs(effect);
        audio->playEffect(effect, false);
        audio->playEffect(effect, true);
        audio->effectLengthMs(effect);
        audio->setMusic(music);
        SDL_Delay(30); // let the mixer thread run over whatever was loaded
        EXPECT_FALSE(Mix_PlayingMusic());
        audio->setMusic(music);
        const double elapsed = nowMs() - start;
        const std::string text = err.text();

        EXPECT_EQ(length, 0);
        EXPECT_LT(elapsed, 500);
        if (!c.reason) {
            EXPECT_EQ(text, "");
            continue;
        }
        const std::string effectLine = "tobi: sound file " + effect.string() + " is not played: ";
        const std::string musicLine = "tobi: sound file " + music.string() + " is not played: ";
        ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
        const std::string first = text.substr(0, text.find('\n'));
        const std::string last = text.substr(first.size() + 1, text.size() - first.size() - 2);
        EXPECT_EQ(first.rfind(effectLine, 0), 0u) << first;
        EXPECT_EQ(last.rfind(musicLine, 0), 0u) << last;
        EXPECT_NE(first.find(c.reason, effectLine.size()), std::string::npos) << first;
        EXPECT_NE(last.find(c.reason, musicLine.size()), std::string::npos) << last;
    }
}

// An Ogg stream cut short after sound, with its headers whole, plays what it holds, quietly.
TEST_F(SdlAudioTest, OggCutShortKeepsWhatItHas)
{
    const std::string path = dir.write("cut", oggBytes({.rate = 22050, .ms = 1000}).substr(0, 4000));
    StderrCapture err;
    const double length = audio->effectLengthMs(path);
    const double start = nowMs();
    audio->playEffect(path, true);
    const double waited = nowMs() - start;
    audio->setMusic(path);
    SDL_Delay(30);
    EXPECT_EQ(err.text(), "");
    EXPECT_GE(length, 0);
    EXPECT_LE(length, 1000);
    EXPECT_LT(waited, length + 150);
}

// A waiting effect holds the whole game, so effects may last 30 s at most; a tune may last longer.
TEST_F(SdlAudioTest, EffectsLongerThanTheCapAreRefusedButTunesPlay)
{
    const Tone tooLong{.rate = 8000, .bits = 8, .ms = 31'000, .amplitude = 0.1};
    const Tone longest{.rate = 8000, .bits = 8, .ms = 30'000, .amplitude = 0.1};
    const struct {
        const char* name;
        std::string bytes;
        const char* reason; // nullptr: fine as an effect
    } cases[] = {
        {"WAV, 31 s", wavBytes(tooLong), "a length of 31 s (at most 30 s allowed)"},
        {"Ogg, 31 s", oggBytes(tooLong), "longer than 30 s"},
        {"WAV, 30 s", wavBytes(longest), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write(c.name, c.bytes);
        StderrCapture err;
        const double length = audio->effectLengthMs(path);
        audio->setMusic(path);
        EXPECT_TRUE(Mix_PlayingMusic());
        const std::string text = err.text();
        if (c.reason) {
            EXPECT_EQ(length, 0);
            EXPECT_EQ(text, "tobi: sound file " + path + " is not played: " + c.reason + "\n");
        } else {
            EXPECT_NEAR(length, 30'000, 3);
            EXPECT_EQ(text, "");
        }
    }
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
