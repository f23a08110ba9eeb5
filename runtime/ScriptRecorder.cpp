// SPDX-License-Identifier: GPL-3.0-or-later
// The session, written as a replay script.
#include "runtime/ScriptRecorder.h"

#include "runtime/Runtime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace rt {

namespace {

// Wide enough for any time the replay takes (up to 2147483648 ms), so each rewrite of the end
// line covers the one before in a single write.
constexpr int kEndLineWidth = 24;

std::string inputLine(const TakenInput& in)
{
    const auto keyLine = [&](const char* verb) {
        return std::string(verb) + " " + std::to_string(in.code) + (in.shift ? " " + std::to_string(in.shift) : "");
    };
    switch (in.kind) {
    case TakenInput::Kind::KeyDown: return keyLine("down");
    case TakenInput::Kind::KeyUp: return keyLine("up");
    case TakenInput::Kind::Click:
        return "click " + formatNumber(in.x) + " " + formatNumber(in.y) + " " + std::to_string(in.code)
            + (in.shift ? " " + std::to_string(in.shift) : "");
    case TakenInput::Kind::Choose: return "choose " + in.text;
    case TakenInput::Kind::Close: return "close " + in.text;
    // Only replays press buttons by name; the real game's clicks are clicks.
    case TakenInput::Kind::Press: return "press " + in.text;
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
    endAt(runtime.nowMs());
}

double ScriptRecorder::stamp()
{
    double at = m_runtime.nowMs();
    // A timer overdue now ticks after this input in this pass: in the replay the input must come
    // first, so it is stamped no later than that timer's due time.
    at = std::min(at, m_runtime.scheduler().nextDue());
    // Three decimals, as the script is written; never before the line before.
    at = std::max(m_last, std::floor(at * 1000) / 1000);
    m_last = at;
    return at;
}

void ScriptRecorder::inputTaken(const TakenInput& input) { line("at " + formatNumber(stamp()) + " " + inputLine(input)); }

void ScriptRecorder::boxAnswered(int reply)
{
    m_last = std::max(m_last, std::floor(m_runtime.nowMs() * 1000) / 1000);
    line("at " + formatNumber(m_last) + " answer " + replyWord(reply));
}

void ScriptRecorder::randomDrawn(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "roll %.17g", value);
    line(text);
}

void ScriptRecorder::passed(double nowMs) { endAt(nowMs); }

void ScriptRecorder::endAt(double ms)
{
    std::string end = "end " + formatNumber(std::max(m_last, std::floor(ms * 1000) / 1000));
    end.resize(kEndLineWidth - 1, ' ');
    m_file.setTail(end + "\n");
}

void ScriptRecorder::finish() { m_file.setTail(""); }

void ScriptRecorder::line(const std::string& text) { m_file.append(text + "\n"); }

} // namespace rt
