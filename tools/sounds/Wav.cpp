// SPDX-License-Identifier: GPL-3.0-or-later
// Normalising, fading and writing sounds as WAV files.
#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>

void finishSound(std::vector<double>& samples, int rate, double peak, double fadeIn, double fadeOut)
{
    double loudest = 0.0;
    for (double s : samples)
        loudest = std::max(loudest, std::abs(s));
    // A silent buffer has loudest at zero and is left unscaled, so the division below never sees
    // zero.
    if (loudest > 0.0)
        for (double& s : samples)
            s *= peak / loudest;
    // Fade lengths are capped at the buffer size. For example, fadeIn 0.01 at 22050 Hz gives 220
    // samples, and sample i is scaled by i/220, so the very first sample becomes exactly zero.
    const std::size_t in = std::min(samples.size(), std::size_t(fadeIn * rate));
    for (std::size_t i = 0; i < in; ++i)
        samples[i] *= double(i) / double(in);
    const std::size_t out = std::min(samples.size(), std::size_t(fadeOut * rate));
    // This mirrors the fade-in from the end: the last sample gets factor 0, so a looping file
    // joins on silence.
    for (std::size_t i = 0; i < out; ++i)
        samples[samples.size() - 1 - i] *= double(i) / double(out);
}

// Writes the low byte first, because RIFF fields are little-endian.
static void put16(std::ofstream& out, unsigned value)
{
    const char bytes[2] = {char(value & 255), char((value >> 8) & 255)};
    out.write(bytes, 2);
}

static void put32(std::ofstream& out, std::uint32_t value)
{
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

void writeWav(const std::vector<double>& samples, int rate, const std::string& path)
{
    // Write beside the target and rename, so a failed run never leaves half a file behind.
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            throw std::runtime_error(path + ": cannot write");
        // Each mono 16-bit sample takes two bytes. The RIFF size below adds 36: 4 bytes for
        // "WAVE", 24 for the fmt chunk and 8 for the data header.
        const auto dataBytes = std::uint32_t(samples.size() * 2);
        out.write("RIFF", 4);
        put32(out, 36 + dataBytes);
        out.write("WAVEfmt ", 8);
        put32(out, 16);
        put16(out, 1);                          // PCM
        put16(out, 1);                          // mono
        put32(out, std::uint32_t(rate));
        put32(out, std::uint32_t(rate) * 2);    // bytes per second
        put16(out, 2);                          // bytes per frame
        put16(out, 16);                         // bits per sample
        out.write("data", 4);
        put32(out, dataBytes);
        for (double s : samples) {
            // Clamping keeps the rounded value within ±32767, and the cast through int16_t passes
            // the two's-complement bit pattern to put16.
            const long value = std::lround(std::clamp(s, -1.0, 1.0) * 32767.0);
            put16(out, unsigned(std::uint16_t(std::int16_t(value))));
        }
        if (!out)
            throw std::runtime_error(path + ": write failed");
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error)
        throw std::runtime_error(path + ": cannot rename: " + error.message());
}
