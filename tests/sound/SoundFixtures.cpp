// SPDX-License-Identifier: GPL-3.0-or-later
// WAV writing, temp folders and stderr capture for the audio backend tests.
#include "SoundFixtures.h"

#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <stdexcept>
#include <vector>

#include <unistd.h>
#include <vorbis/vorbisenc.h>

namespace soundtest {

namespace {

// Appends the low `bytes` bytes of value, least significant first, as WAV fields need; for example
// 0x12345678 with 2 bytes gives 0x78 then 0x56, and the upper bytes are dropped.
void putLe(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Builds the 44-byte PCM header. The RIFF size is 36 + dataBytes because it counts everything
// after its own 8 bytes: "WAVE" (4), the fmt chunk header (8), its body (16) and the data chunk
// header (8).
std::string wavHeader(const Tone& tone, std::uint32_t dataBytes)
{
    // Bytes per frame; for example stereo 16-bit gives 4, so 44100 Hz gives a byte rate of 176400.
    const int blockAlign = tone.channels * tone.bits / 8;
    std::string out = "RIFF";
    putLe(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    putLe(out, 16, 4);
    putLe(out, 1, 2); // PCM
    putLe(out, static_cast<std::uint32_t>(tone.channels), 2);
    putLe(out, static_cast<std::uint32_t>(tone.rate), 4);
    putLe(out, static_cast<std::uint32_t>(tone.rate * blockAlign), 4);
    putLe(out, static_cast<std::uint32_t>(blockAlign), 2);
    putLe(out, static_cast<std::uint32_t>(tone.bits), 2);
    out += "data";
    putLe(out, dataBytes, 4);
    return out;
}

std::string samples(const Tone& tone)
{
    // Rounded frame count; 22050 Hz for 200 ms gives 4410 frames, each repeating one value on
    // every channel.
    const long frames = std::lround(tone.rate * tone.ms / 1000.0);
    std::string out;
    for (long f = 0; f < frames; ++f) {
        const double v = tone.amplitude * std::sin(2 * std::numbers::pi * tone.hz * f / tone.rate);
        for (int c = 0; c < tone.channels; ++c) {
            // 8-bit WAV is unsigned around 128 and 16-bit is signed little-endian. At amplitude
            // 0.5 the peaks are 192 (128 + 63.5, rounded) and 16384.
            if (tone.bits == 8)
                out.push_back(static_cast<char>(static_cast<std::uint8_t>(std::lround(128 + 127 * v))));
            else
                putLe(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(32767 * v))), 2);
        }
    }
    return out;
}

} // namespace

// Unlike wavHeader, it writes every field as given, so tests can state impossible formats. Only
// the defaults are derived.
std::string rawWavBytes(const RawWav& format, const std::string& data)
{
    const std::uint32_t blockAlign = format.blockAlign.value_or(format.channels * format.bits / 8);
    const auto dataBytes = static_cast<std::uint32_t>(data.size());
    std::string out = "RIFF";
    putLe(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    putLe(out, 16, 4);
    putLe(out, 1, 2); // PCM
    putLe(out, format.channels, 2);
    putLe(out, format.rate, 4);
    putLe(out, format.byteRate.value_or(format.rate * blockAlign), 4);
    putLe(out, blockAlign, 2);
    putLe(out, format.bits, 2);
    out += "data";
    // The data chunk may claim a length unlike data's, while the RIFF size above still follows the
    // bytes actually appended.
    putLe(out, format.dataClaim.value_or(dataBytes), 4);
    return out + data;
}

std::string wavBytes(const Tone& tone)
{
    const std::string data = samples(tone);
    return wavHeader(tone, static_cast<std::uint32_t>(data.size())) + data;
}

std::string oggBytes(const Tone& tone)
{
    vorbis_info info;
    vorbis_info_init(&info);
    // Quality 0.4 VBR. A throw here leaves info uncleared, but it only aborts a test.
    if (vorbis_encode_init_vbr(&info, tone.channels, tone.rate, 0.4f) != 0)
        throw std::runtime_error("vorbis encoder refused the format");
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    std::string out;
    ogg_page page;
    const auto takePages = [&](bool flush) {
        while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
            out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
            out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
        }
    };

    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    // Flushing puts the three header packets on pages of their own before any audio packet enters
    // the stream.
    takePages(true); // the audio must start on a fresh page

    const int frames = static_cast<int>(std::lround(tone.rate * tone.ms / 1000.0));
    float** buffer = vorbis_analysis_buffer(&dsp, frames);
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < tone.channels; ++c)
            buffer[c][f] = static_cast<float>(tone.amplitude * std::sin(2 * std::numbers::pi * tone.hz * f / tone.rate));
    vorbis_analysis_wrote(&dsp, frames);
    // A zero-length write marks the end of input, so blockout below drains the last blocks instead
    // of waiting for more samples.
    vorbis_analysis_wrote(&dsp, 0); // end of stream

    ogg_packet packet;
    // Blocks go through analysis and bitrate management into packets. pageout only emits full
    // pages, so the final flush writes what is left.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
            ogg_stream_packetin(&stream, &packet);
            takePages(false);
        }
    }
    takePages(true);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::string truncatedWavBytes(const Tone& tone, double keepMs)
{
    const std::string data = samples(tone);
    // Only whole frames are kept. 22050 Hz for 40 ms in mono 16-bit gives 882 frames, or 1764
    // bytes, while the header still claims all of the data (44100 bytes for one second).
    const auto keep = static_cast<std::size_t>(tone.rate * keepMs / 1000.0) * tone.channels * tone.bits / 8;
    return wavHeader(tone, static_cast<std::uint32_t>(data.size())) + data.substr(0, keep);
}

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tobi-sound-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, so it needs a writable, NUL-terminated buffer rather
    // than the string's own storage.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        throw std::runtime_error("cannot make a temp folder");
    m_path = buffer.data();
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const
{
    const auto file = m_path / name;
    // Overwrites any file already at that name.
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
}

StderrCapture::StderrCapture()
{
    // Flushing first keeps text buffered before the capture out of it.
    std::fflush(stderr);
    m_file = std::tmpfile();
    // Keeps a copy of the real stderr descriptor so stop() can restore it.
    m_saved = dup(STDERR_FILENO);
    if (!m_file || m_saved < 0 || dup2(fileno(m_file), STDERR_FILENO) < 0)
        throw std::runtime_error("cannot capture stderr");
}

StderrCapture::~StderrCapture()
{
    stop();
}

void StderrCapture::stop()
{
    // A negative m_saved marks the capture as already stopped, so text() may be called repeatedly
    // and the destructor does nothing after it.
    if (m_saved < 0)
        return;
    // Buffered stdio output must reach the temp file before fd 2 is switched back.
    std::fflush(stderr);
    dup2(m_saved, STDERR_FILENO);
    close(m_saved);
    m_saved = -1;
    std::rewind(m_file);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0;)
        m_text.append(buffer, n);
    std::fclose(m_file);
    m_file = nullptr;
}

std::string StderrCapture::text()
{
    // The first call ends the capture; anything written afterwards is not collected.
    stop();
    return m_text;
}

double nowMs()
{
    using namespace std::chrono;
    // steady_clock's epoch is arbitrary, so only differences between two calls mean anything.
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

} // namespace soundtest
