// SPDX-License-Identifier: GPL-3.0-or-later
// The options tobi-game reads and the help it prints.
#include "app/CommandLine.h"

#include <cstdio>
#include <cstring>
#include <set>

namespace {

// Qt's own command-line options, which QApplication takes out of the arguments; those of the
// first list take a value. Qt accepts them with one dash or two.
bool isQtOption(std::string option, bool& takesValue)
{
    // Both lists are built once, on the first call, and the option is taken by value so that the
    // steps below can cut a copy of it.
    static const std::set<std::string> withValue = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                                     "qwindowgeometry", "qwindowicon", "qwindowtitle", "display",
                                                     "geometry", "style", "stylesheet", "session", "name", "title"};
    static const std::set<std::string> alone = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
    // A leading "--" loses one dash, so both spellings reach the same name: "--platform=offscreen"
    // becomes "platform=offscreen" after the next erase, and its name is "platform".
    if (option.rfind("--", 0) == 0)
        option.erase(0, 1);
    // A lone "-" or a word without a dash is not Qt's, and takesValue is then left as the caller
    // set it.
    if (option.size() < 2 || option[0] != '-')
        return false;
    option.erase(0, 1);
    const std::size_t equals = option.find('=');
    const std::string name = option.substr(0, equals);
    // The value is the next argument only when none is attached: "-style fusion" takes one,
    // "-style=fusion" does not.
    takesValue = withValue.contains(name) && equals == std::string::npos;
    // An option of the first list counts with or without "=", and one of the second list only
    // bare, so "-sync=1" is refused.
    return withValue.contains(name) || (alone.contains(name) && equals == std::string::npos);
}

} // namespace

// Reads the arguments left to right, and the first problem found stops the loop and stays in
// error; help and version are only set here, for the caller to act on.
CommandLine readCommandLine(int argc, char** argv)
{
    CommandLine line;
    for (int i = 1; i < argc && line.error.empty(); ++i) {
        const std::string arg = argv[i];
        // Cleared for each argument, because isQtOption writes it only once the argument has
        // passed its dash check.
        bool takesValue = false;
        // The order of the chain matters. An option with a separate value takes the next argument
        // whatever it holds, so "--scale --mute" gives the scale "--mute", which chooseSettings
        // refuses. --trace and --record refuse a missing or empty file. A Qt option is tested
        // twice: first for a value that is missing, then to step over its value.
        if (arg == "--help" || arg == "-h")
            line.help = true;
        else if (arg == "--version")
            line.version = true;
        else if (arg == "--scale" && i + 1 < argc)
            line.scale = argv[++i];
        else if (arg == "--scale")
            line.error = "--scale needs a value";
        else if (arg.rfind("--scale=", 0) == 0)
            line.scale = arg.substr(8);
        else if (arg == "--volume" && i + 1 < argc)
            line.volume = argv[++i];
        else if (arg == "--volume")
            line.error = "--volume needs a value";
        else if (arg.rfind("--volume=", 0) == 0)
            line.volume = arg.substr(9);
        else if (arg == "--mute")
            line.mute = true;
        else if (arg == "--speak")
            line.speak = true;
        else if (arg == "--window")
            line.window = true;
        else if ((arg == "--trace" || arg == "--record") && (i + 1 >= argc || argv[i + 1][0] == '\0'))
            line.error = arg + " needs a file";
        else if (arg == "--trace")
            line.trace = argv[++i];
        else if (arg == "--record")
            line.record = argv[++i];
        else if (arg == "--trace-ticks")
            line.traceTicks = true;
        else if (isQtOption(arg, takesValue) && takesValue && i + 1 >= argc)
            line.error = arg + " needs a value";
        else if (isQtOption(arg, takesValue))
            i += takesValue ? 1 : 0;
        else
            line.error = "unknown option " + arg;
    }
    // Checked after the loop, and only when the loop found nothing, so that the first error is the
    // one reported.
    if (line.error.empty() && line.traceTicks && !line.trace)
        line.error = "--trace-ticks needs --trace FILE";
    return line;
}

// Only the spaced form is matched, never "-NAME=VALUE". Each match steps over its value and
// overwrites an earlier one, so "-display :1 -display :2" gives ":2". The bound i + 1 < argc
// leaves a trailing name with no value unread.
std::optional<std::string> qtOptionValue(int argc, char** argv, const std::string& name)
{
    std::optional<std::string> value;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-" + name || arg == "--" + name)
            value = argv[++i];
    }
    return value;
}

void printHelp()
{
    // kUsage fills the leading %s, so the help begins with the usage lines; "%%" prints a single
    // per cent sign.
    std::printf("%s\n"
                "Tobi Game: guide Tobi, a footballer, through his match day.\n\n"
                "  --scale N|auto  draw every game pixel as N x N screen pixels (1 to 8); auto, the\n"
                "                  default, takes the screen's own scale factor\n"
                "  --volume N      play sound at N per cent of the full volume (0 to 100, default 100)\n"
                "  --mute          start with all sound off; Ctrl+M switches it on and off at any time\n"
                "  --speak         read aloud every line of the story, the quit question, the language\n"
                "                  list, the countdown and the penalty's outcome, in the chosen\n"
                "                  language's voice (speech-dispatcher)\n"
                "  --window        play in an ordinary window the size of the game's screen rather\n"
                "                  than on the whole screen; F11 or Alt+Enter switches at any time\n"
                "  --trace FILE    write what happens (scenes, boxes, sounds) to FILE as it happens,\n"
                "                  in tobi-replay's trace lines, timed in real milliseconds since the\n"
                "                  story began; - is standard error\n"
                "  --trace-ticks   with --trace, add a line for every timer tick\n"
                "  --record FILE   write the session to FILE as a replay script as it is played:\n"
                "                  tobi-replay FILE plays the same story\n"
                "  --help          print this help and exit\n"
                "  --version       print the version and exit\n\n"
                "How to play:\n"
                "  language list   Up and Down choose, Enter starts the story, Cancel quits\n"
                "  dialogue box    click a button, or Enter or Space for the marked one\n"
                "  house           click the grass to walk Tobi, click the jeep to get in\n"
                "  road            click where the jeep should go\n"
                "  slalom          Up and Down steer Tobi between the cones\n"
                "  penalty         after \"Go!\", tap D fast: each release adds 1 %% of power, so\n"
                "                  full power takes 100 taps within the 12 seconds; the shot goes\n"
                "                  at the next key released after 100 %% or when the time is up,\n"
                "                  and the more power, the likelier a goal\n"
                "  credits         once the text has stopped rolling, any key ends the game\n"
                "  play scenes     Esc asks whether to quit\n"
                "  anywhere        Ctrl+M switches the sound off and on\n\n"
                "Lines in ~/.config/tobi-game.conf set the defaults: scale=N, volume=N, music=off (effects\n"
                "only), speak=1 and window=1. A line the game cannot use is named on standard error and\n"
                "skipped.\n"
                "Qt's own options (-platform NAME, -display DISPLAY, ...) are taken too.\n",
                kUsage);
}

Choices chooseSettings(const CommandLine& line, const FileSettings& file)
{
    Choices choices;
    choices.scale = file.scale.value_or(kAutoScale);
    if (line.scale) {
        const std::optional<int> scale = readScale(*line.scale);
        // A bad --scale sets the rule text as the error and falls back to auto, not to the file's
        // value: with scale=3 in the file and --scale 9, the scale is kAutoScale and error holds
        // kScaleRule.
        if (!scale)
            choices.error = kScaleRule;
        choices.scale = scale.value_or(kAutoScale);
    }
    choices.volume = file.volume.value_or(100);
    // The volume is read only while no error is set, so a bad scale is the one reported.
    if (line.volume && choices.error.empty()) {
        const std::optional<int> volume = readVolume(*line.volume);
        if (!volume)
            choices.error = kVolumeRule;
        choices.volume = volume.value_or(100);
    }
    // Mute comes only from the command line and music only from the file: music=off gives musicOff
    // true, and a file without it gives false.
    choices.mute = line.mute;
    choices.musicOff = !file.music.value_or(true);
    // Either source can switch speech or the window on, but neither can switch off what the other
    // switched on.
    choices.speak = line.speak || file.speak.value_or(false);
    choices.window = line.window || file.window.value_or(false);
    return choices;
}
