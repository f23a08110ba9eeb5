// SPDX-License-Identifier: GPL-3.0-or-later
// The twelve sound and music files lie in the game's folder under their exact names, are
// plain 16-bit mono PCM WAV that SDL2_mixer opens by content, last as long as the scenes
// need, and the tunes loop without a click.
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <SDL.h>
#include <SDL_mixer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Wav {
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<std::int16_t> samples;
    double seconds() const { return rate > 0 ? double(samples.size()) / rate : 0.0; }
};

// Reads the RIFF chunks: "fmt " for the format, "data" for the samples; others are skipped.
std::optional<Wav> readWav(const QString& path, std::string& why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        why = "cannot open";
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") {
        why = "not a RIFF WAVE file";
        return std::nullopt;
    }
    Wav wav;
    bool haveData = false;
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const auto size = qsizetype(qFromLittleEndian<quint32>(bytes.constData() + at + 4));
        const char* body = bytes.constData() + at + 8;
        if (at + 8 + size > bytes.size()) {
            why = "chunk " + id.toStdString() + " runs past the end";
            return std::nullopt;
        }
        if (id == "fmt " && size >= 16) {
            wav.format = qFromLittleEndian<quint16>(body);
            wav.channels = qFromLittleEndian<quint16>(body + 2);
            wav.rate = int(qFromLittleEndian<quint32>(body + 4));
            wav.bits = qFromLittleEndian<quint16>(body + 14);
        } else if (id == "data") {
            wav.samples.resize(std::size_t(size / 2));
            for (std::size_t i = 0; i < wav.samples.size(); ++i)
                wav.samples[i] = qFromLittleEndian<qint16>(body + 2 * i);
            haveData = true;
        }
        at += 8 + size + (size & 1);
    }
    if (!haveData || wav.format == 0) {
        why = "no fmt or data chunk";
        return std::nullopt;
    }
    return wav;
}

enum class Kind { Effect, Music };

struct SoundCase {
    const char* name;
    Kind kind;
    double minSeconds;
    double maxSeconds;     // exclusive
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const SoundCase& c, std::ostream* out) { *out << c.name; }

const SoundCase kSounds[] = {
    {"Splat", Kind::Effect, 0.2, 1.0},
    {"Passo", Kind::Effect, 0.05, 0.2},      // one step every 200 ms of walking
    {"auto", Kind::Effect, 1.5, 5.0},
    {"Bravo", Kind::Effect, 1.5, 4.0},
    {"Camera", Kind::Effect, 0.1, 1.0},      // five in a row at the stadium
    {"Police", Kind::Effect, 2.0, 4.0},
    {"stop", Kind::Effect, 0.8, 4.0},
    {"Tifosi", Kind::Effect, 2.5, 8.0},
    {"SndMaison", Kind::Music, 20.0, 60.0},
    {"SndStade", Kind::Music, 20.0, 60.0},
    {"Sndexit", Kind::Music, 20.0, 60.0},
    {"SndCredits", Kind::Music, 20.0, 60.0},
};

QString soundPath(const char* name)
{
    return QStringLiteral(TOBI_BIN_DIR "/%1").arg(QLatin1String(name));
}

class Sounds : public ::testing::TestWithParam<SoundCase> {};

TEST_P(Sounds, AreMonoPcmOfTheirStatedLength)
{
    const SoundCase& c = GetParam();
    std::string why;
    const auto wav = readWav(soundPath(c.name), why);
    ASSERT_TRUE(wav) << c.name << ": " << why;
    EXPECT_EQ(wav->format, 1) << c.name << " is not PCM";
    EXPECT_EQ(wav->channels, 1) << c.name;
    EXPECT_EQ(wav->bits, 16) << c.name;
    EXPECT_TRUE(wav->rate == 22050 || wav->rate == 44100) << c.name << ": " << wav->rate;
    EXPECT_GE(wav->seconds(), c.minSeconds) << c.name;
    EXPECT_LT(wav->seconds(), c.maxSeconds) << c.name;

    // Audible, and not clipped.
    int peak = 0;
    for (std::int16_t s : wav->samples)
        peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 32768 / 4) << c.name << " is nearly silent";
    EXPECT_LT(peak, 32767) << c.name << " clips";
}

TEST_P(Sounds, StartAndEndOnSilence)
{
    // For the music this is what makes the loop seamless: the last sample runs into the
    // first, so both sit on zero and the final moments have died away.
    const SoundCase& c = GetParam();
    std::string why;
    const auto wav = readWav(soundPath(c.name), why);
    ASSERT_TRUE(wav) << c.name << ": " << why;
    ASSERT_FALSE(wav->samples.empty());
    EXPECT_LE(std::abs(int(wav->samples.front())), 8) << c.name;
    EXPECT_LE(std::abs(int(wav->samples.back())), 8) << c.name;
    const std::size_t tail = std::size_t(wav->rate / 1000);   // the last millisecond
    int loudest = 0;
    for (std::size_t i = wav->samples.size() - tail; i < wav->samples.size(); ++i)
        loudest = std::max(loudest, std::abs(int(wav->samples[i])));
    EXPECT_LT(loudest, 32768 / 50) << c.name << " is cut off instead of dying away";
}

TEST_P(Sounds, OpenInSdlMixerByContent)
{
    const SoundCase& c = GetParam();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
    const QByteArray path = QFile::encodeName(soundPath(c.name));
    if (c.kind == Kind::Effect) {
        Mix_Chunk* chunk = Mix_LoadWAV(path.constData());
        EXPECT_NE(chunk, nullptr) << c.name << ": " << Mix_GetError();
        if (chunk)
            Mix_FreeChunk(chunk);
    } else {
        Mix_Music* music = Mix_LoadMUS(path.constData());
        EXPECT_NE(music, nullptr) << c.name << ": " << Mix_GetError();
        if (music) {
            EXPECT_EQ(Mix_GetMusicType(music), MUS_WAV) << c.name;
            Mix_FreeMusic(music);
        }
    }
    Mix_CloseAudio();
    SDL_Quit();
}

INSTANTIATE_TEST_SUITE_P(AllSounds, Sounds, ::testing::ValuesIn(kSounds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Music, FitsInEightMegabytes)
{
    qint64 total = 0;
    for (const SoundCase& c : kSounds)
        if (c.kind == Kind::Music)
            total += QFileInfo(soundPath(c.name)).size();
    EXPECT_GT(total, 0);
    EXPECT_LT(total, 8 * 1024 * 1024);
}

} // namespace
