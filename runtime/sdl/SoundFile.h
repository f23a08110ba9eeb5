// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a sound or music file from beside the game as untrusted bytes: only a regular file,
// never larger than a cap, and only a WAV or an Ogg Vorbis stream whose header makes sense.
#pragma once

#include <cstddef>
#include <string>

struct SoundLimits {
    std::size_t maxBytes = 0;
    double maxMs = 0; // a WAV's length, from its header; Ogg lengths are known only once decoded
};

struct SoundFile {
    enum class Kind { None, Wav, Ogg };
    Kind kind = Kind::None;
    std::string bytes;
    // Why the file cannot be used, worded for a message; empty when it can be, or when it is
    // simply not there (a missing file is not worth a word).
    std::string problem;
};

// Opens without blocking (a FIFO in the file's place gives no hang) and checks before reading.
SoundFile readSoundFile(const std::string& path, const SoundLimits& limits);

// What a file's bytes, once read, hold: their kind when they may go to the decoder, else why not.
SoundFile soundFromBytes(std::string bytes, const SoundLimits& limits);

// The header checks alone, on bytes already read; empty when the bytes may go to the decoder.
std::string wavProblem(const std::string& bytes, double maxMs);
std::string oggProblem(const std::string& bytes);
