// SPDX-License-Identifier: GPL-3.0-or-later
// tobi-draw: draws one of the code-drawn pictures from its parameter files.
//   tobi-draw NAME SOURCE_DIR OUT.png
#include "Drawings.h"
#include "OffscreenApp.h"
#include "PngOut.h"


#include <cstdio>
#include <exception>
#include <map>
#include <string>

int main(int argc, char** argv)
{
    using Drawing = QImage (*)(const std::string&);
    const std::map<std::string, Drawing> drawings = {
        {"dialog_gradient", drawDialogGradient}, {"tobi_face", drawTobiFace},
        {"pictogram", drawPictogramPicture},     {"splash", drawSplash},
        {"house", drawHouse},                    {"road", drawRoad},
        {"stadium", drawStadium},                {"half_pitch", drawHalfPitch},
        {"goal", drawGoal},                      {"power_bar", drawPowerBar},
        {"power_frame", drawPowerFrame},         {"key_d_up", drawKeyUp},
        {"key_d_down", drawKeyDown},
    };
    if (argc != 4 || !drawings.count(argv[1])) {
        std::fprintf(stderr, "usage: tobi-draw NAME SOURCE_DIR OUT.png\nnames:");
        for (const auto& [name, drawing] : drawings)
            std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    // Text needs the font database, which needs an application; no display is ever opened.
    const auto app = startOffscreenApp(argv[0]);
    try {
        savePng(drawings.at(argv[1])(argv[2]), argv[3]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
