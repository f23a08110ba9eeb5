// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the checks a sound or music file's bytes get before any decoder sees them. Bytes
// that pass must be the kind they claim, within the limits the game sets.
#include "runtime/sdl/SoundFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const SoundLimits limits{1 << 20, 10'000};
    const SoundFile file = soundFromBytes(bytes, limits);
    if (file.problem.empty() != (file.kind != SoundFile::Kind::None))
        std::abort();
    if (file.kind == SoundFile::Kind::Wav && (bytes.compare(0, 4, "RIFF") != 0 || file.bytes != bytes))
        std::abort();
    if (file.kind == SoundFile::Kind::Ogg && (bytes.compare(0, 4, "OggS") != 0 || file.bytes != bytes))
        std::abort();
    // Each check alone, whatever the first bytes say.
    (void)wavProblem(bytes, limits.maxMs);
    (void)oggProblem(bytes);
    return 0;
}
