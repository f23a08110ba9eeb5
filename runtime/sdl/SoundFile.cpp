// SPDX-License-Identifier: GPL-3.0-or-later
// Untrusted sound files: a non-blocking open, a size cap, and header checks that keep the
// decoders away from formats they handle badly (absurd rates, channel counts, lengths).
#include "runtime/sdl/SoundFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <utility>

namespace {

// Maps every page of a new buffer in one call: a tune of a megabyte or more would otherwise take a
// page fault for each 4 kB as it is read, which costs more than the read itself in a virtual
// machine. Kernels without it (before 5.14) fault the pages in as before.
void mapPagesAtOnce(const char* data, std::size_t size)
{
    constexpr std::uintptr_t kPage = 4096;
    // Only the whole pages that lie inside the buffer get the advice. `first` rounds the start up
    // to a page boundary and `end` rounds the last byte down to one. For data at 0x1010 and size
    // 0x3000, first is 0x2000 and end is 0x4000, so two pages are advised.
    const auto first = (reinterpret_cast<std::uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kPage - 1);
    // A buffer that covers no whole page is skipped. The result of madvise is ignored, so a
    // refusal only costs the faults it would have saved.
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);  // NOLINT(performance-no-int-to-ptr)
}

constexpr std::uint32_t kMinRate = 8000;
constexpr std::uint32_t kMaxRate = 96000;
constexpr std::uint32_t kMaxChannels = 2;

// The cast through unsigned char keeps bytes of 0x80 and above from sign-extending into the high
// bits.
std::uint32_t byteAt(const std::string& bytes, std::size_t at) { return static_cast<unsigned char>(bytes[at]); }
// Little-endian reads. The caller must make sure every byte from `at` onward that is read lies
// inside `bytes`, because nothing here checks it.
std::uint32_t le16(const std::string& bytes, std::size_t at) { return byteAt(bytes, at) | byteAt(bytes, at + 1) << 8; }
std::uint32_t le32(const std::string& bytes, std::size_t at) { return le16(bytes, at) | le16(bytes, at + 2) << 16; }

// Gives the first rule that is broken, channels before rate, worded for the message; it is empty
// when both are in range.
std::string channelsAndRate(std::uint32_t channels, std::uint32_t rate)
{
    if (channels < 1 || channels > kMaxChannels)
        return std::to_string(channels) + " channels (1 or 2 allowed)";
    if (rate < kMinRate || rate > kMaxRate)
        return "a sample rate of " + std::to_string(rate) + " Hz (8000 to 96000 allowed)";
    return {};
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

std::string errnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

} // namespace

// Walks the RIFF chunks from offset 12 and stops at the first problem or at the data chunk. Chunks
// after the data chunk are never looked at.
std::string wavProblem(const std::string& bytes, double maxMs)
{
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return "not a WAV file";
    // Also marks that the format chunk was seen. A valid one gives at least 8000 bytes a second,
    // so a zero here always means none yet.
    std::uint32_t byteRate = 0;
    for (std::size_t pos = 12;;) {
        // `pos` never passes the end, because of the check after each skip, so this subtraction
        // cannot wrap. Fewer than 8 bytes cannot hold another chunk header.
        if (bytes.size() - pos < 8)
            return byteRate ? "no sound data" : "no format chunk";
        const std::string id = bytes.substr(pos, 4);
        const std::size_t size = le32(bytes, pos + 4);
        pos += 8;
        const std::size_t left = bytes.size() - pos;
        if (id == "fmt ") {
            if (byteRate)
                return "two format chunks";
            if (size < 16 || size > left)
                return "a format chunk cut short";
            const std::uint32_t tag = le16(bytes, pos);
            const std::uint32_t channels = le16(bytes, pos + 2);
            const std::uint32_t rate = le32(bytes, pos + 4);
            const std::uint32_t claimedByteRate = le32(bytes, pos + 8);
            const std::uint32_t blockAlign = le16(bytes, pos + 12);
            const std::uint32_t bits = le16(bytes, pos + 14);
            if (tag != 1)
                return "format " + std::to_string(tag) + " (only plain PCM allowed)";
            if (std::string problem = channelsAndRate(channels, rate); !problem.empty())
                return problem;
            if (bits != 8 && bits != 16)
                return std::to_string(bits) + " bits a sample (8 or 16 allowed)";
            // Both derived fields must agree with the rest. For stereo 16-bit at 44100 Hz,
            // blockAlign is 2 * 16 / 8 = 4 and the byte rate is 44100 * 4 = 176400.
            if (blockAlign != channels * bits / 8 || claimedByteRate != rate * blockAlign)
                return "a block alignment or byte rate that does not match the format";
            byteRate = claimedByteRate;
        } else if (id == "data") {
            if (!byteRate)
                return "sound data before the format chunk";
            if (size > left)
                return "a data length of " + std::to_string(size) + " bytes where the file holds " + std::to_string(left);
            if (size == 0)
                return "no sound data";
            // For example, 176400 data bytes at 176400 bytes a second give 1000 ms.
            const double ms = size * 1000.0 / byteRate;
            if (ms > maxMs)
                return "a length of " + std::to_string(std::lround(ms / 1000)) + " s (at most "
                    + std::to_string(std::lround(maxMs / 1000)) + " s allowed)";
            return {};
        }
        if (size > left)
            return "a chunk that runs past the end of the file";
        // Chunks are padded to an even length, so a 5-byte chunk advances `pos` by 6. A missing
        // pad byte at the very end is caught by the next check.
        pos += size + (size & 1);
        if (pos > bytes.size())
            return "a chunk that runs past the end of the file";
    }
}

// Looks only at the first Ogg page. Byte 4 is the stream version and bit 0x02 of byte 5 marks the
// beginning of the stream. Byte 26 counts the lacing values that follow the 27-byte header.
std::string oggProblem(const std::string& bytes)
{
    // The first page holds the identification header alone: 30 bytes, in one segment.
    constexpr std::size_t kPageHeader = 27;
    constexpr std::size_t kIdentification = 30;
    if (bytes.size() < kPageHeader || bytes.compare(0, 4, "OggS") != 0)
        return "not an Ogg file";
    if (bytes[4] != 0 || !(byteAt(bytes, 5) & 0x02))
        return "an Ogg stream that does not begin with a first page";
    const std::size_t segments = byteAt(bytes, 26);
    const std::size_t body = kPageHeader + segments;
    // Requiring body + 30 bytes here keeps every fixed-offset read below, up to body + 29, inside
    // the buffer.
    if (segments == 0 || bytes.size() < body + kIdentification || byteAt(bytes, kPageHeader) != kIdentification)
        return "no Vorbis identification header";
    if (bytes[body] != 1 || bytes.compare(body + 1, 6, "vorbis") != 0)
        return "an Ogg stream that is not Vorbis";
    if (le32(bytes, body + 7) != 0)
        return "an unknown Vorbis version";
    if (std::string problem = channelsAndRate(byteAt(bytes, body + 11), le32(bytes, body + 12)); !problem.empty())
        return problem;
    // The block sizes are powers of two given by their exponents. Allowing 6 to 13 permits 64 to
    // 8192 samples, with the short size no larger than the long one. Bit 0 of the next byte is the
    // framing flag.
    const std::uint32_t shortBlock = byteAt(bytes, body + 28) & 0x0F;
    const std::uint32_t longBlock = byteAt(bytes, body + 28) >> 4;
    if (shortBlock < 6 || longBlock > 13 || shortBlock > longBlock || !(byteAt(bytes, body + 29) & 1))
        return "a damaged Vorbis identification header";
    return {};
}

SoundFile readSoundFile(const std::string& path, const SoundLimits& limits)
{
    SoundFile file;
    // Non-blocking, so that a FIFO opens at once (and is then refused) instead of waiting for a writer.
    FileDescriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    // A missing file, or a path through something that is not a folder, returns kind None with an
    // empty problem. Every other failure to open is reported.
    if (fd.get() < 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            file.problem = errnoText(errno);
        return file;
    }
    struct stat info {};
    if (fstat(fd.get(), &info) != 0) {
        file.problem = errnoText(errno);
        return file;
    }
    if (S_ISDIR(info.st_mode)) {
        file.problem = "a folder, not a file";
        return file;
    }
    if (!S_ISREG(info.st_mode)) {
        file.problem = "not a regular file";
        return file;
    }
    const auto tooLarge = [&] {
        file.problem = "larger than " + std::to_string(limits.maxBytes / 1024 / 1024) + " MB";
    };
    // The size is refused before any byte is read, so an oversized file costs nothing.
    if (static_cast<std::uintmax_t>(info.st_size) > limits.maxBytes) {
        tooLarge();
        return file;
    }

    // Read to the end, however long the file has grown since fstat, but never past the cap.
    std::string bytes;
    // The extra byte tells whether the file grew. If it did not, the loop's last read returns 0
    // with room left. If it did, the spare byte fills and the buffer grows. The resize below stays
    // within the reserved capacity, so the advised pages are the ones that are used.
    bytes.reserve(static_cast<std::size_t>(info.st_size) + 1);
    mapPagesAtOnce(bytes.data(), bytes.capacity());
    bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (bytes.size() > limits.maxBytes) {
                tooLarge();
                return file;
            }
            // Doubling stops at maxBytes + 1. With an 8 MB cap and a 3 MB file that grew, the
            // buffer goes to 6 MB + 2, then to 8 MB + 1. If that fills too, the size check above
            // refuses the file.
            bytes.resize(std::min(bytes.size() * 2, limits.maxBytes + 1));
        }
        const ssize_t n = read(fd.get(), bytes.data() + got, bytes.size() - got);
        // A read broken by a signal is simply tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            file.problem = errnoText(errno);
            return file;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    // Trims the spare space, so the bytes passed on are exactly those read.
    bytes.resize(got);
    return soundFromBytes(std::move(bytes), limits);
}

SoundFile soundFromBytes(std::string bytes, const SoundLimits& limits)
{
    SoundFile file;
    SoundFile::Kind kind = SoundFile::Kind::None;
    // compare(0, 4, ...) does not throw on strings shorter than 4 bytes; such strings just fail to
    // match. An empty string falls through to "an empty file".
    if (bytes.compare(0, 4, "RIFF") == 0) {
        kind = SoundFile::Kind::Wav;
        file.problem = wavProblem(bytes, limits.maxMs);
    } else if (bytes.compare(0, 4, "OggS") == 0) {
        kind = SoundFile::Kind::Ogg;
        file.problem = oggProblem(bytes);
    } else {
        file.problem = bytes.empty() ? "an empty file" : "neither WAV nor Ogg Vorbis";
    }
    // The bytes are kept, and the kind set, only when no problem was found. Otherwise `bytes`
    // stays empty and `kind` stays None.
    if (file.problem.empty()) {
        file.kind = kind;
        file.bytes = std::move(bytes);
    }
    return file;
}
