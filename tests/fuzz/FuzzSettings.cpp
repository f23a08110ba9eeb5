// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the configuration file's reader on any bytes. Values stay in their ranges, and no
// warning carries a control byte to the terminal.
#include "app/Settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const FileSettings settings = parseSettings(text, "tobi-game.conf");
    if (settings.scale && (*settings.scale < kAutoScale || *settings.scale > 8))
        std::abort();
    if (settings.volume && (*settings.volume < 0 || *settings.volume > 100))
        std::abort();
    for (const std::string& warning : settings.warnings)
        for (const char c : warning)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                std::abort();
    // The single-value readers the command line uses, on the same bytes.
    if (const auto scale = readScale(text); scale && (*scale < kAutoScale || *scale > 8))
        std::abort();
    if (const auto volume = readVolume(text); volume && (*volume < 0 || *volume > 100))
        std::abort();
    (void)readSwitch(text);
    return 0;
}
