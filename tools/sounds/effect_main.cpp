// SPDX-License-Identifier: GPL-3.0-or-later
// tobi-effect: synthesises one sound effect from its parameter file into a WAV file.
//   tobi-effect SOURCE.sfx OUT
#include "Effect.h"
#include "Wav.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: tobi-effect SOURCE.sfx OUT\n");
        return 2;
    }
    try {
        const Sound sound = renderEffect(argv[1]);
        writeWav(sound.samples, sound.rate, argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
