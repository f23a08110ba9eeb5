// SPDX-License-Identifier: GPL-3.0-or-later
// The replay script parser: one command a line, `#` comments, times in virtual milliseconds.
#include "runtime/headless/Script.h"

#include "runtime/Runtime.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace rt {

namespace {

// Bounds on what a script may say, so that no script can stall the clock, overflow a number or
// eat the memory. Times are virtual milliseconds: 2^31 of them is nearly 25 days.
constexpr double kMaxTimeMs = 2147483648.0;
constexpr double kMaxCoordinate = 1'000'000; // twips, either way from the client area's corner
constexpr int kMaxKeyCode = 0xFFFF;
constexpr int kMaxShift = 7;  // Shift 1, Ctrl 2, Alt 4
// 20000 x 20000 is 400,000,000 pixels, so a screen's width times height still fits an int.
constexpr int kMaxScreenPx = 20000;
constexpr std::size_t kMaxLineBytes = 65536;
// Counted over every line read, newlines included, so a script with many short lines is bounded as
// well as one long line.
constexpr std::size_t kMaxScriptBytes = std::size_t{16} * 1024 * 1024;

using Words = std::vector<std::string>;

// Words split on any whitespace; a line of blanks gives no words and parseScript skips it.
Words split(const std::string& line)
{
    std::istringstream in(line);
    Words words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// from_chars takes no leading blanks or '+', and any trailing text ("12ms") makes the whole word
// bad; "inf" and "nan" parse but are refused by the isfinite check.
std::optional<double> number(const std::string& text)
{
    double value = 0;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, value);
    if (error != std::errc() || end != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A value outside int makes from_chars report an error, so it fails like any other bad word; both
// bounds are inclusive, e.g. "-1" with low 0 gives nothing.
std::optional<int> integer(const std::string& text, int low, int high)
{
    int value = 0;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, value);
    if (error != std::errc() || end != last || value < low || value > high)
        return std::nullopt;
    return value;
}

// Fractions are allowed: "12.5" is 12.5 ms, and 2147483648 itself is still accepted.
std::optional<double> timeMs(const std::string& text)
{
    const auto value = number(text);
    return value && *value >= 0 && *value <= kMaxTimeMs ? value : std::nullopt;
}

std::optional<float> coordinate(const std::string& text)
{
    const auto value = number(text);
    // The bound is checked on the double before it is narrowed to float.
    return value && std::fabs(*value) <= kMaxCoordinate ? std::optional<float>(float(*value)) : std::nullopt;
}

// The text after the first `skip` words of a line, as written (item texts may hold spaces).
std::string restOf(const std::string& line, int skip)
{
    // Example: "at 100 press Oui merci" with skip 3 walks past "at", "100" and "press", then
    // starts at "Oui", giving "Oui merci" with its inner space kept. A line with fewer words than
    // skip gives an empty text.
    std::size_t pos = 0;
    for (int i = 0; i < skip; ++i) {
        pos = line.find_first_not_of(" \t", pos);
        pos = line.find_first_of(" \t", pos);
        if (pos == std::string::npos)
            return {};
    }
    pos = line.find_first_not_of(" \t", pos);
    if (pos == std::string::npos)
        return {};
    std::string rest = line.substr(pos);
    // Trailing blanks and a stray carriage return are dropped so a name matches however the line
    // ended.
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r'))
        rest.pop_back();
    return rest;
}

// A platform message box's reply, as scripts write it.
std::optional<int> replyCode(const std::string& word)
{
    // These are the platform box's return codes kIdOk, kIdYes and kIdNo.
    if (word == "ok")
        return 1;
    if (word == "yes")
        return 6;
    if (word == "no")
        return 7;
    return std::nullopt;
}

// The numbers after a line's command, each accepted by `good`, added to `into`; false (and
// nothing added) when there are none or one is bad.
template <class Good> bool numbers(const Words& w, Good good, std::deque<double>& into)
{
    // Values gather here first so a bad one leaves `into` untouched: "roll 0.5 2" adds nothing,
    // and a bare "roll" returns false.
    std::deque<double> read;
    for (std::size_t i = 1; i < w.size(); ++i) {
        const auto value = number(w[i]);
        if (!value || !good(*value))
            return false;
        read.push_back(*value);
    }
    into.insert(into.end(), read.begin(), read.end());
    return !read.empty();
}

// Parses the part of an `at` line after the time; returns an error text or nothing.
std::optional<std::string> parseEvent(const std::string& line, const Words& w, ScriptEvent& e)
{
    // The caller has checked there are at least three words, so w[0] is "at", w[1] the time and
    // w[2] the verb.
    const std::string& verb = w[2];
    const auto keyEvent = [&](ScriptEvent::Kind kind) -> std::optional<std::string> {
        // Four or five words: "at 10 key 13" has shift 0, "at 10 key 13 2" has Ctrl.
        if (w.size() < 4 || w.size() > 5)
            return verb + " needs CODE [SHIFT]";
        auto code = integer(w[3], 0, kMaxKeyCode);
        auto shift = w.size() == 5 ? integer(w[4], 0, kMaxShift) : std::optional<int>(0);
        if (!code || !shift)
            return "bad key code or shift (codes 0 to 65535, shift 0 to 7)";
        e.kind = kind;
        e.code = *code;
        e.shift = *shift;
        return std::nullopt;
    };
    if (verb == "key")
        return keyEvent(ScriptEvent::Kind::Key);
    if (verb == "down")
        return keyEvent(ScriptEvent::Kind::Down);
    if (verb == "up")
        return keyEvent(ScriptEvent::Kind::Up);
    if (verb == "click") {
        if (w.size() < 5 || w.size() > 7)
            return std::string("click needs X Y [BUTTON [SHIFT]]");
        auto x = coordinate(w[3]);
        auto y = coordinate(w[4]);
        auto button = w.size() >= 6 ? integer(w[5], 1, 4) : std::optional<int>(1);
        // The range 1 to 4 lets 3 through, so it is refused here: a click names one button bit.
        if (!x || !y || !button || *button == 3)
            return std::string("bad click position or button (positions within 1000000 twips, buttons 1, 2, 4)");
        auto shift = w.size() == 7 ? integer(w[6], 0, kMaxShift) : std::optional<int>(0);
        if (!shift)
            return std::string("bad click shift (0 to 7)");
        e.kind = ScriptEvent::Kind::Click;
        e.x = *x;
        e.y = *y;
        e.code = *button;
        e.shift = *shift;
        return std::nullopt;
    }
    if (verb == "answer") {
        const std::optional<int> reply = w.size() != 4 ? std::nullopt : replyCode(w[3]);
        if (!reply)
            return std::string("answer takes one of ok, yes or no");
        e.kind = ScriptEvent::Kind::Answer;
        e.code = *reply;
        return std::nullopt;
    }
    if (verb == "wake") {
        const std::optional<double> to = w.size() != 4 ? std::nullopt : timeMs(w[3]);
        // e.at is already set by the caller, so "at 500 wake 480" is refused while "at 500 wake
        // 500" is allowed.
        if (!to || *to < e.at)
            return std::string("wake takes the time the wait ended at, no earlier than its own");
        e.kind = ScriptEvent::Kind::Wake;
        e.toMs = *to;
        return std::nullopt;
    }
    if (verb == "close") {
        if (w.size() > 4)
            return std::string("close takes at most a scene name");
        e.kind = ScriptEvent::Kind::Close;
        // An empty text means the window that has input rather than a named scene.
        e.text = w.size() == 4 ? w[3] : std::string();
        return std::nullopt;
    }
    const auto textEvent = [&](ScriptEvent::Kind kind) -> std::optional<std::string> {
        // The rest of the line is taken as written, so names with spaces work; nothing after the
        // verb is an error.
        e.text = restOf(line, 3);
        if (e.text.empty())
            return verb + " needs a name";
        e.kind = kind;
        return std::nullopt;
    };
    if (verb == "press")
        return textEvent(ScriptEvent::Kind::Press);
    if (verb == "choose")
        return textEvent(ScriptEvent::Kind::Choose);
    if (verb == "dump")
        return textEvent(ScriptEvent::Kind::Dump);
    if (verb == "snap")
        return textEvent(ScriptEvent::Kind::Snap);
    return "unknown event " + quoted(verb);
}

} // namespace

Script parseScript(std::istream& in)
{
    Script script;
    // Only accepted events move lastAt, so a refused line never blocks the lines after it.
    double lastAt = 0;
    int lineNumber = 0;
    std::size_t scriptBytes = 0;
    // Room for kMaxLineBytes bytes plus the terminating null that getline writes.
    std::vector<char> buffer(kMaxLineBytes + 1);
    for (;;) {
        // getline stops after kMaxLineBytes bytes without a newline, so no line can eat the memory.
        in.getline(buffer.data(), std::streamsize(buffer.size()));
        const auto got = std::size_t(in.gcount());
        // A stream error, or end of input with nothing read, ends the loop; this is the normal way
        // out.
        if (in.bad() || (in.fail() && got == 0))
            break;
        ++lineNumber;
        // Failbit with bytes read means the buffer filled before a newline: the whole script is
        // marked unreadable and reading stops.
        if (in.fail()) {
            script.unreadable = "line " + std::to_string(lineNumber) + " is longer than "
                + std::to_string(kMaxLineBytes) + " bytes";
            break;
        }
        scriptBytes += got;
        if (scriptBytes > kMaxScriptBytes) {
            script.unreadable = "the script is longer than " + std::to_string(kMaxScriptBytes / (std::size_t{1024} * 1024)) + " MB";
            break;
        }
        // gcount counts the newline getline consumed but did not store, so got - 1 is the line's
        // length; at end of input no newline was read.
        std::string line(buffer.data(), in.eof() ? got : got - 1); // without its newline
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const Words w = split(line);
        // A '#' counts only at the start of the first word, so indented comments are skipped too.
        if (w.empty() || w[0][0] == '#')
            continue;
        // Errors are collected with the line number and the escaped line, and parsing goes on with
        // the next line.
        const auto fail = [&](const std::string& why) {
            script.errors.push_back("line " + std::to_string(lineNumber) + ": " + why + ": " + escaped(line));
        };
        // Every line is written whole, newline and all: a last line without one was cut short
        // (a full disk), and what it says may be only the start of what it was to say.
        if (in.eof()) {
            // Only a last line that holds words reaches here, so a file ending in a blank line
            // without a newline gives no error.
            fail("the line is cut short (no newline at its end) and is not run");
            break;
        }
        const std::string& command = w[0];
        if (command == "screen") {
            auto width = w.size() == 3 ? integer(w[1], 1, kMaxScreenPx) : std::nullopt;
            auto height = w.size() == 3 ? integer(w[2], 1, kMaxScreenPx) : std::nullopt;
            if (!width || !height)
                fail("screen needs a width and a height in pixels");
            else if (!script.events.empty())
                fail("screen must come before the first at");
            else {
                script.screenWidthPx = *width;
                script.screenHeightPx = *height;
            }
        } else if (command == "start") {
            if (w.size() < 2 || w.size() > 3)
                fail("start needs a scene and an optional language");
            else if (!script.events.empty())
                fail("start must come before the first at");
            else {
                // Without a language word the start is in English.
                script.start = ScriptStart{w[1], w.size() == 3 ? w[2] : "English", lineNumber, escaped(line)};
            }
        } else if (command == "speak" || command == "mute") {
            if (w.size() != 1)
                fail(command + " takes nothing after it");
            else
                (command == "speak" ? script.speak : script.mute) = true;
        } else if (command == "answer") {
            // Replies gather locally so one bad word discards the whole line: "answer yes maybe"
            // adds nothing.
            std::deque<int> answers;
            bool good = w.size() > 1;
            for (std::size_t i = 1; i < w.size(); ++i) {
                if (const auto reply = replyCode(w[i]))
                    answers.push_back(*reply);
                else
                    good = false;
            }
            // Untimed answers queue in the order written; the backend's message box takes them
            // from the front.
            if (good)
                script.answers.insert(script.answers.end(), answers.begin(), answers.end());
            else
                fail("answer takes ok, yes or no");
        } else if (command == "roll") {
            // Rolls are handed out in order by random() before it falls back to its generator.
            if (!numbers(w, [](double r) { return r >= 0 && r < 1; }, script.rolls))
                fail("roll takes numbers in [0, 1)");
        } else if (command == "hold") {
            // Holds stand, in order, for the lengths of waiting cues in place of the sound file's
            // own length.
            if (!numbers(w, [](double ms) { return ms >= 0 && ms <= kMaxTimeMs; }, script.holds))
                fail("hold takes lengths from 0 to 2147483648 ms");
        } else if (command == "at") {
            auto at = w.size() >= 3 ? timeMs(w[1]) : std::nullopt;
            if (!at) {
                fail("at needs a time from 0 to 2147483648 and an event");
                continue;
            }
            // Equal times are allowed: 100 after 100 is fine, 90 after 100 is refused.
            if (*at < lastAt) {
                fail("times must not go back (the line before is at " + formatNumber(lastAt) + ")");
                continue;
            }
            ScriptEvent e;
            e.at = *at;
            if (auto error = parseEvent(line, w, e)) {
                fail(*error);
                continue;
            }
            lastAt = *at;
            script.events.push_back(std::move(e));
        } else if (command == "end" || command == "cut" || command == "unanswered") {
            // A later end line replaces an earlier one; cut and unanswered both set cut, and only
            // unanswered sets endsInBox.
            auto at = w.size() == 2 ? timeMs(w[1]) : std::nullopt;
            if (!at) {
                fail(command + " needs a time from 0 to 2147483648");
            } else {
                script.end = *at;
                script.cut = command != "end";
                script.endsInBox = command == "unanswered";
            }
        } else {
            fail("unknown command " + quoted(command));
        }
    }
    // The script is returned even with errors or when unreadable; it holds whatever lines came
    // before the stop.
    return script;
}

} // namespace rt
