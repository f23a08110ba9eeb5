// SPDX-License-Identifier: GPL-3.0-or-later
// Test helpers for the audio backend: WAV files made on the fly in a private temp folder,
// and a catcher for everything written to the process's stderr (by us or by any library).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace soundtest {

// A sine tone as a PCM WAV file.
struct Tone {
    int rate = 22050;
    int channels = 1;
    int bits = 16; // 8 or 16
    double ms = 200;
    double amplitude = 0.5; // of full scale
    double hz = 440;
};

std::string wavBytes(const Tone& tone);

// A PCM WAV header exactly as given, however absurd, followed by `data`. Block alignment and
// byte rate follow from the format unless given; the data chunk claims `data`'s length unless
// dataClaim says otherwise.
struct RawWav {
    std::uint32_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint32_t bits = 16;
    std::optional<std::uint32_t> blockAlign = std::nullopt;
    std::optional<std::uint32_t> byteRate = std::nullopt;
    std::optional<std::uint32_t> dataClaim = std::nullopt;
};
std::string rawWavBytes(const RawWav& format, const std::string& data);

// The same tone as an Ogg Vorbis file (8 or 16 bits makes no difference here).
std::string oggBytes(const Tone& tone);

// The same file with its data cut to keepMs, while the header still announces all of it.
std::string truncatedWavBytes(const Tone& tone, double keepMs);

// A fresh folder under the system temp folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string write(const std::string& name, const std::string& bytes) const;
    std::string writeTone(const std::string& name, const Tone& tone) const { return write(name, wavBytes(tone)); }

private:
    std::filesystem::path m_path;
};

// Redirects file descriptor 2 to a temp file until text() is called or it goes out of scope.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    std::string text(); // stops capturing and returns what was written

private:
    void stop();
    int m_saved = -1;
    std::FILE* m_file = nullptr;
    std::string m_text;
};

// Milliseconds on a monotonic clock.
double nowMs();

} // namespace soundtest
