// SPDX-License-Identifier: GPL-3.0-or-later
// tobi-game's command line: its options, Qt's own that it lets through, the usage and the help,
// and the settings chosen from the options and the configuration file together.
#pragma once

#include "app/Settings.h"

#include <optional>
#include <string>

inline constexpr const char* kUsage =
    "usage: tobi-game [--scale N|auto] [--volume N] [--mute] [--speak] [--window] [--trace FILE [--trace-ticks]]\n"
    "                 [--record FILE] [--help] [--version]\n";

struct CommandLine {
    std::optional<std::string> scale;   // --scale's value, when given
    std::optional<std::string> trace;   // --trace's file
    bool traceTicks = false;
    std::optional<std::string> record;  // --record's file
    std::optional<std::string> volume;  // --volume's value, when given
    bool mute = false;
    bool speak = false;
    bool window = false;
    bool help = false;
    bool version = false;
    std::string error;  // what was wrong with the arguments, empty when nothing
};

CommandLine readCommandLine(int argc, char** argv);

// The value of Qt's option NAME (-NAME VALUE or --NAME VALUE) as Qt reads it: the last one given.
std::optional<std::string> qtOptionValue(int argc, char** argv, const std::string& name);

void printHelp();

// What the game plays with: an option wins over the file's setting, and a setting given by
// neither keeps its default.
struct Choices {
    int scale = kAutoScale;
    int volume = 100;
    bool mute = false;
    bool musicOff = false;
    bool speak = false;
    bool window = false;  // the stage as an ordinary window, not the whole screen
    std::string error;  // a value on the command line that is none, empty when all are good
};

Choices chooseSettings(const CommandLine& line, const FileSettings& file);
