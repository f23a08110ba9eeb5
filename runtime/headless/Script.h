// SPDX-License-Identifier: GPL-3.0-or-later
// A replay script: screen size, message box answers, random rolls and timed input.
#pragma once

#include <deque>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace rt {

struct ScriptEvent {
    enum class Kind { Key, Down, Up, Click, Press, Choose, Dump, Snap, Answer, Close, Wake };
    double at = 0;
    Kind kind = Kind::Key;
    int code = 0;    // key code, mouse button for clicks, the reply for answers (1 OK, 6 Yes, 7 No)
    int shift = 0;
    float x = 0;
    float y = 0;
    double toMs = 0;   // for a wake: the time the wait ended at
    std::string text;  // button name, item text, dump target, snapshot file or the scene to close
};

// A scene to start at instead of the splash (`start SCENE [LANGUAGE]`); the program that runs
// the script decides which scenes it can start at.
struct ScriptStart {
    std::string scene;
    std::string language = "English";
    int lineNumber = 0;  // where the line stands, and the line as an error line shows it
    std::string line;
};

struct Script {
    int screenWidthPx = 1024;
    int screenHeightPx = 768;
    std::deque<int> answers;   // message box replies: 1 OK, 6 Yes, 7 No
    std::deque<double> rolls;  // values for the random draws
    std::deque<double> holds;  // how long each waiting cue holds, in ms (then: its file's length)
    std::vector<ScriptEvent> events;
    std::optional<double> end;
    bool cut = false;        // `cut T`: the recorded session was cut at T; a cue sounding past T ends the run
    bool endsInBox = false;  // `unanswered T`: cut at T with a platform box open
    std::optional<ScriptStart> start;
    bool speak = false;  // `speak`: self-voicing is on, and the trace shows what is read aloud
    bool mute = false;   // `mute`: the run starts with all sound off, as the game's --mute
    std::vector<std::string> errors;  // lines that could not be understood, already worded for the trace
    std::string unreadable;  // why reading stopped (a line or the whole script too long); empty if it did not
};

// Reads a script; bad lines are reported in errors and skipped, the rest still runs. A line
// longer than 65536 bytes, or a script longer than 16 MB, stops the reading: see unreadable.
Script parseScript(std::istream& in);

} // namespace rt
