// SPDX-License-Identifier: GPL-3.0-or-later
// tobi-tune: renders a looping tune from its note list into a WAV file.
//   tobi-tune SOURCE.tune OUT
#include "Tune.h"
#include "Wav.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: tobi-tune SOURCE.tune OUT\n");
        return 2;
    }
    try {
        const Sound sound = renderTune(argv[1]);
        writeWav(sound.samples, sound.rate, argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
