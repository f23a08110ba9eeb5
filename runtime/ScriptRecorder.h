// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a replay script of the session being played: the screen, every input a window took,
// every answer to a platform message box, every random draw, each at the game's time, so that
// the replay tool plays the same story, and what the real clock decided (a late wake's jump, how
// long each waiting cue held). The script is written as it goes, one write a line, and always
// ends with a `cut` line at the game's time of the latest line the trace may hold (a pass of the
// loop, a hold's end, a box answered), or an `unanswered` line while a platform box is open, so a
// session that was killed replays up to that point; a program that ends by itself drops that line
// (its quit ends the replay).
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

    void inputTaken(const InputEvent& input) override;
    void boxOpened() override;
    void boxAnswered(int reply) override;
    void randomDrawn(double value) override;
    void passed(double nowMs) override;
    void heldUntil(double nowMs) override;
    void clockJumped(double fromMs, double toMs) override;
    void cueHolds(double lengthMs) override;
    // The run stopped at `ms` (a replay's limit, or a box with no answer left): the replay of the
    // recording stops there too, or stalls at the same box.
    void endAt(double ms);
    // The program ended by itself: the replay ends where the story does.
    void finish();

private:
    // The time an input is written with: the game's time when it was taken, but never later than
    // a timer that fell due before it and ticks after it, nor earlier than the input before.
    double stamp();
    // The end moves on to `ms` (never back).
    void moveEnd(double ms);
    // Moves the last `at` time on to `ms` (three decimals, never back) and returns it.
    double stampAt(double ms);
    // The closing line as it stands now, at a fixed width so that each rewrite is one write.
    std::string tail() const;
    void line(const std::string& text);

    Runtime& m_runtime;
    OutputFile& m_file;
    double m_last = 0;
    double m_end = 0;
    bool m_boxOpen = false;
    bool m_stopped = false;  // the run stopped by itself at its end (a replay's limit)
};

} // namespace rt
