// SPDX-License-Identifier: GPL-3.0-or-later
// Mono 16-bit PCM WAV output: a plain RIFF file with only "fmt " and "data" chunks, which
// SDL2_mixer recognises by content in files without an extension.
#pragma once

#include <string>
#include <vector>

// Scales the samples so the loudest one reaches peak (0..1), then fades the first fadeIn and
// last fadeOut seconds to silence so the file starts and ends on zero.
void finishSound(std::vector<double>& samples, int rate, double peak, double fadeIn, double fadeOut);

// Writes the samples (nominally -1..1, clipped) to path; throws std::runtime_error on failure.
void writeWav(const std::vector<double>& samples, int rate, const std::string& path);
