// tobi-pixelart: turns a pixel-art text grid into a PNG, optionally mirrored left to right
// (a sprite facing the other way is the same drawing).
//   tobi-pixelart SOURCE.txt OUT.png [--mirror]
#include "Grid.h"
#include "PngOut.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    const bool mirror = argc == 4 && std::string(argv[3]) == "--mirror";
    if (argc != 3 && !mirror) {
        std::fprintf(stderr, "usage: tobi-pixelart SOURCE.txt OUT.png [--mirror]\n");
        return 2;
    }
    try {
        Grid grid = loadGrid(argv[1]);
        if (mirror) {
            grid.image = grid.image.mirrored(true, false);
            if (grid.hotspot)
                grid.hotspot->setX(grid.image.width() - 1 - grid.hotspot->x());
        }
        savePng(grid.image, argv[2], grid.hotspot);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
