// SPDX-License-Identifier: GPL-3.0-or-later
// The session, written as a replay script.
#include "runtime/ScriptRecorder.h"

#include "runtime/Runtime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace rt {

namespace {

// Wide enough for either closing line at any time the replay takes (up to 2147483648 ms), so each
// rewrite covers the one before in a single write.
constexpr std::size_t kEndLineWidth = 32;

// A time as the script writes it: three decimals, rounded up, so that a run stopped there still
// takes in everything at the time itself.
double upToScript(double ms) { return std::ceil(ms * 1000) / 1000; }

std::string inputLine(const InputEvent& in)
{
    const auto keyLine = [&](const char* verb) {
        return std::string(verb) + " " + std::to_string(in.code) + (in.shift ? " " + std::to_string(in.shift) : "");
    };
    switch (in.kind) {
    case InputEvent::Kind::KeyDown: return keyLine("down");
    case InputEvent::Kind::KeyUp: return keyLine("up");
    case InputEvent::Kind::Click:
        return "click " + formatNumber(in.x) + " " + formatNumber(in.y) + " " + std::to_string(in.code)
            + (in.shift ? " " + std::to_string(in.shift) : "");
    case InputEvent::Kind::Choose: return "choose " + in.text;
    case InputEvent::Kind::Close: return "close " + in.text;
    // Only replays press buttons by name; the real game's clicks are clicks.
    case InputEvent::Kind::Press: return "press " + in.text;
    case InputEvent::Kind::Move:
    case InputEvent::Kind::Command: break;  // never taken by a window
    }
    return {};
}

const char* replyWord(int reply)
{
    switch (reply) {
    case kIdYes: return "yes";
    case kIdNo: return "no";
    default: return "ok";
    }
}

} // namespace

ScriptRecorder::ScriptRecorder(Runtime& runtime, OutputFile& file, const std::string& program)
    : m_runtime(runtime), m_file(file)
{
    line("# a session of " + program + ", recorded as it was played; replay it with tobi-replay");
    line("screen " + std::to_string(std::lround(runtime.screenWidth() / kTwipsPerPixel)) + " "
         + std::to_string(std::lround(runtime.screenHeight() / kTwipsPerPixel)));
    if (runtime.speaking())
        line("speak");
    if (runtime.muted())
        line("mute");
    moveEnd(runtime.nowMs());
}

double ScriptRecorder::stamp()
{
    // A timer overdue now ticks after this input in this pass: in the replay the input must come
    // first, so it is stamped no later than that timer's due time.
    return stampAt(std::min(m_runtime.nowMs(), m_runtime.scheduler().nextDue()));
}

double ScriptRecorder::stampAt(double ms)
{
    // Three decimals, as the script is written; never before the line before.
    m_last = std::max(m_last, std::floor(ms * 1000) / 1000);
    return m_last;
}

void ScriptRecorder::inputTaken(const InputEvent& input) { line("at " + formatNumber(stamp()) + " " + inputLine(input)); }

// Nothing runs while the box is open: a session killed now replays up to the box and stops there.
void ScriptRecorder::boxOpened()
{
    m_boxOpen = true;
    m_file.setTail(tail());
}

// The answer and the time the box closed, with the end moved on to it, in one write.
void ScriptRecorder::boxAnswered(int reply)
{
    const double at = stampAt(m_runtime.nowMs());
    m_boxOpen = false;
    m_end = std::max(m_end, upToScript(m_runtime.nowMs()));
    m_file.append("at " + formatNumber(at) + " answer " + replyWord(reply) + "\n", tail());
}

void ScriptRecorder::randomDrawn(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "roll %.17g", value);
    line(text);
}

void ScriptRecorder::passed(double nowMs) { moveEnd(nowMs); }

// The lines after a waiting cue come before the next pass: the end moves on as the hold ends,
// never as it starts, so a session killed while a cue holds the thread stops at the cue.
void ScriptRecorder::heldUntil(double nowMs) { moveEnd(nowMs); }

// The end stays where it is: the pass at the new time follows at once and moves it.
void ScriptRecorder::clockJumped(double fromMs, double toMs)
{
    const double at = stampAt(fromMs);
    line("at " + formatNumber(at) + " wake " + formatNumber(std::max(at, std::floor(toMs * 1000) / 1000)));
}

void ScriptRecorder::cueHolds(double lengthMs)
{
    char text[40];
    std::snprintf(text, sizeof text, "hold %.17g", lengthMs);
    line(text);
}

void ScriptRecorder::endAt(double ms)
{
    m_boxOpen = false;
    m_stopped = true;
    moveEnd(ms);
}

void ScriptRecorder::moveEnd(double ms)
{
    m_end = std::max({m_end, m_last, upToScript(ms)});
    m_file.setTail(tail());
}

std::string ScriptRecorder::tail() const
{
    std::string end = (m_boxOpen ? "unanswered " : m_stopped ? "end " : "cut ") + formatNumber(std::max(m_end, m_last));
    end.resize(kEndLineWidth - 1, ' ');
    return end + "\n";
}

void ScriptRecorder::finish() { m_file.setTail(""); }

void ScriptRecorder::line(const std::string& text) { m_file.append(text + "\n"); }

} // namespace rt
