// The replay script parser: one command a line, `#` comments, times in virtual milliseconds.
#include "runtime/headless/Script.h"

#include <cmath>
#include <sstream>

namespace rt {

namespace {

using Words = std::vector<std::string>;

Words split(const std::string& line)
{
    std::istringstream in(line);
    Words words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

std::optional<double> number(const std::string& text)
{
    try {
        std::size_t used = 0;
        const double value = std::stod(text, &used);
        if (used != text.size() || !std::isfinite(value))
            return std::nullopt;
        return value;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<int> integer(const std::string& text)
{
    auto value = number(text);
    if (!value || *value != std::floor(*value) || std::fabs(*value) > 1e9)
        return std::nullopt;
    return int(*value);
}

// The text after the first `skip` words of a line, as written (item texts may hold spaces).
std::string restOf(const std::string& line, int skip)
{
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
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r'))
        rest.pop_back();
    return rest;
}

// Parses the part of an `at` line after the time; returns an error text or nothing.
std::optional<std::string> parseEvent(const std::string& line, const Words& w, ScriptEvent& e)
{
    const std::string& verb = w[2];
    const auto keyEvent = [&](ScriptEvent::Kind kind) -> std::optional<std::string> {
        if (w.size() < 4 || w.size() > 5)
            return verb + " needs CODE [SHIFT]";
        auto code = integer(w[3]);
        auto shift = w.size() == 5 ? integer(w[4]) : std::optional<int>(0);
        if (!code || !shift || *code < 0 || *code > 0xffff)
            return "bad key code or shift";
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
        if (w.size() < 5 || w.size() > 6)
            return std::string("click needs X Y [BUTTON]");
        auto x = number(w[3]);
        auto y = number(w[4]);
        auto button = w.size() == 6 ? integer(w[5]) : std::optional<int>(1);
        if (!x || !y || !button || (*button != 1 && *button != 2 && *button != 4))
            return std::string("bad click position or button");
        e.kind = ScriptEvent::Kind::Click;
        e.x = float(*x);
        e.y = float(*y);
        e.code = *button;
        return std::nullopt;
    }
    const auto textEvent = [&](ScriptEvent::Kind kind) -> std::optional<std::string> {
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
    return "unknown event \"" + verb + "\"";
}

} // namespace

Script parseScript(std::istream& in)
{
    Script script;
    double lastAt = 0;
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const Words w = split(line);
        if (w.empty() || w[0][0] == '#')
            continue;
        const auto fail = [&](const std::string& why) {
            script.errors.push_back("line " + std::to_string(lineNumber) + ": " + why + ": " + line);
        };
        const std::string& command = w[0];
        if (command == "screen") {
            auto width = w.size() == 3 ? integer(w[1]) : std::nullopt;
            auto height = w.size() == 3 ? integer(w[2]) : std::nullopt;
            if (!width || !height || *width <= 0 || *height <= 0 || *width > 20000 || *height > 20000)
                fail("screen needs a width and a height in pixels");
            else if (!script.events.empty())
                fail("screen must come before the first at");
            else {
                script.screenWidthPx = *width;
                script.screenHeightPx = *height;
            }
        } else if (command == "answer") {
            std::deque<int> answers;
            bool good = w.size() > 1;
            for (std::size_t i = 1; i < w.size(); ++i) {
                if (w[i] == "ok")
                    answers.push_back(1);
                else if (w[i] == "yes")
                    answers.push_back(6);
                else if (w[i] == "no")
                    answers.push_back(7);
                else
                    good = false;
            }
            if (good)
                script.answers.insert(script.answers.end(), answers.begin(), answers.end());
            else
                fail("answer takes ok, yes or no");
        } else if (command == "roll") {
            std::deque<double> rolls;
            bool good = w.size() > 1;
            for (std::size_t i = 1; i < w.size(); ++i) {
                auto r = number(w[i]);
                if (r && *r >= 0 && *r < 1)
                    rolls.push_back(*r);
                else
                    good = false;
            }
            if (good)
                script.rolls.insert(script.rolls.end(), rolls.begin(), rolls.end());
            else
                fail("roll takes numbers in [0, 1)");
        } else if (command == "at") {
            auto at = w.size() >= 3 ? number(w[1]) : std::nullopt;
            if (!at || *at < 0) {
                fail("at needs a time and an event");
                continue;
            }
            if (*at < lastAt) {
                fail("times must not go back");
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
        } else if (command == "end") {
            auto at = w.size() == 2 ? number(w[1]) : std::nullopt;
            if (!at || *at < 0)
                fail("end needs a time");
            else
                script.end = *at;
        } else {
            fail("unknown command \"" + command + "\"");
        }
    }
    return script;
}

} // namespace rt
