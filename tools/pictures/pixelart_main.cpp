// SPDX-License-Identifier: GPL-3.0-or-later
// tobi-pixelart: turns a pixel-art text grid into a PNG, optionally mirrored left to right
// (a sprite facing the other way is the same drawing) or grown to a square size with
// nearest-neighbour, so the pixels stay sharp (the desktop icons).
//   tobi-pixelart SOURCE.txt OUT.png [--mirror | --size N]
#include "Grid.h"
#include "PngOut.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    const std::string option = argc >= 4 ? argv[3] : "";
    const bool mirror = argc == 4 && option == "--mirror";
    const bool sized = argc == 5 && option == "--size";
    if (argc != 3 && !mirror && !sized) {
        std::fprintf(stderr, "usage: tobi-pixelart SOURCE.txt OUT.png [--mirror | --size N]\n");
        return 2;
    }
    try {
        Grid grid = loadGrid(argv[1]);
        if (mirror) {
            grid.image = grid.image.mirrored(true, false);
            if (grid.hotspot)
                grid.hotspot->setX(grid.image.width() - 1 - grid.hotspot->x());
        }
        if (sized) {
            const int size = std::stoi(argv[4]);
            grid.image = grid.image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        }
        savePng(grid.image, argv[2], grid.hotspot);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
