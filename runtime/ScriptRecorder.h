// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a replay script of the session being played: the screen, every input a window took,
// every answer to a platform message box, every random draw, each at the game's time, so that
// the replay tool plays the same story. The script is written as it goes and always ends with an
// `end` line at the last pass of the loop, so a session that was killed replays up to that point;
// a program that ends by itself drops that line (its quit ends the replay).
#pragma once

#include "runtime/OutputFile.h"
#include "runtime/SessionObserver.h"

#include <string>

namespace rt {

class Runtime;

class ScriptRecorder final : public SessionObserver {
public:
    // Starts the script in `file` (already open) with the screen's size in pixels.
    ScriptRecorder(Runtime& runtime, OutputFile& file, const std::string& program);

    void inputTaken(const TakenInput& input) override;
    void boxAnswered(int reply) override;
    void randomDrawn(double value) override;
    void passed(double nowMs) override;
    // The run stopped at `ms` (a replay's limit): the replay of the recording stops there too.
    void endAt(double ms);
    // The program ended by itself: the replay ends where the story does.
    void finish();

private:
    // The time an input is written with: the game's time when it was taken, but never later than
    // a timer that fell due before it and ticks after it, nor earlier than the input before.
    double stamp();
    void line(const std::string& text);

    Runtime& m_runtime;
    OutputFile& m_file;
    double m_last = 0;
};

} // namespace rt
