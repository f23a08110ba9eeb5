// SPDX-License-Identifier: GPL-3.0-or-later
// The player's settings: the values that --scale, --volume and the lines of tobi-game.conf may
// hold, read by one rule (keys and values in any case), and the configuration file, which is read
// without ever blocking and whose bad lines are named and skipped, never ending the game.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The scale "auto": the screen's own scale factor.
inline constexpr int kAutoScale = 0;

inline constexpr const char* kScaleRule = "the scale is a whole number from 1 to 8, or auto";
inline constexpr const char* kVolumeRule = "the volume is a whole number from 0 to 100";

// Each reader gives the value that `text` holds, or nothing when it holds none; blanks around the
// value and the case of its letters do not matter.
std::optional<int> readScale(std::string_view text);    // 1 to 8, or auto (kAutoScale)
std::optional<int> readVolume(std::string_view text);   // 0 to 100
std::optional<bool> readSwitch(std::string_view text);  // on or off, 1 or 0, yes or no, true or false

// What the configuration file says. A setting it does not give, or gives badly, is empty.
struct FileSettings {
    std::optional<int> scale;
    std::optional<int> volume;
    std::optional<bool> music;
    std::optional<bool> speak;
    std::optional<bool> window;
    // One line for each line of the file that was skipped, and for a file that could not be read,
    // each naming the file and ready for stderr after the program's name.
    std::vector<std::string> warnings;
};

// The settings in `text`, the contents of the file `path`: KEY=VALUE lines, with blank lines,
// comments (# or ;) and section headers ([General]) passed over. A later line wins.
FileSettings parseSettings(std::string_view text, const std::string& path);

// The settings of the file at `path`. A missing file gives none and says nothing; one that is not
// a regular file (a FIFO, a folder, a device) or cannot be read gives none and one warning. The
// file is opened without blocking, so a FIFO never holds the game.
FileSettings readSettingsFile(const std::string& path);
