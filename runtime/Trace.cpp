// SPDX-License-Identifier: GPL-3.0-or-later
// The trace's lines and formatting rules.
#include "runtime/Trace.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdio>
#include <cstring>

namespace rt {

std::string formatNumber(double value)
{
    // Whole numbers print without decimals; others get at most three, with trailing zeros and a
    // bare point cut. For example, 2.5 gives 2.500 then 2.5, and 0.0004 gives 0.000 then 0. Whole
    // magnitudes of 1e15 and above take the second path too.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f", value);
    std::string text = buffer;
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text;
}

namespace {

// Length of the well-formed UTF-8 sequence at `at` (a printable character), or 0.
std::size_t printableUtf8(const std::string& text, std::size_t at)
{
    // Reading past the end gives 0, which no rule accepts, so a sequence cut off by the end of the
    // text returns 0.
    const auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const unsigned lead = byte(at);
    // Printable ASCII is one byte. Control bytes and DEL match no lead range below, so they return
    // 0.
    if (lead >= 0x20 && lead < 0x7F)
        return 1;
    // The second byte's range depends on the lead: no overlong forms, no surrogates, nothing past
    // U+10FFFF; C1 controls (U+0080 to U+009F) count as control bytes.
    struct Lead {
        unsigned first, last;
        std::size_t length;
        unsigned low, high;
    };
    static constexpr Lead kLeads[] = {
        {0xC2, 0xC2, 2, 0xA0, 0xBF}, {0xC3, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF},
        {0xE1, 0xEC, 3, 0x80, 0xBF}, {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF},
        {0xF0, 0xF0, 4, 0x90, 0xBF}, {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
    };
    // The lead picks the sequence length and the range allowed for the second byte; every later
    // byte must be a continuation byte.
    const auto found = std::find_if(std::begin(kLeads), std::end(kLeads),
                                    [lead](const Lead& l) { return lead >= l.first && lead <= l.last; });
    if (found == std::end(kLeads))
        return 0;
    if (byte(at + 1) < found->low || byte(at + 1) > found->high)
        return 0;
    for (std::size_t i = 2; i < found->length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
            return 0;
    return found->length;
}

std::string escapedExcept(const std::string& text, const char* alsoEscaped)
{
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        // The NUL test matters because strchr matches the terminator when searching for '\0',
        // which would put a backslash before a NUL byte instead of writing \x00.
        if (c == '\\' || (c != '\0' && std::strchr(alsoEscaped, c))) {
            out += '\\';
            out += c;
            ++at;
        } else if (const std::size_t length = printableUtf8(text, at)) {
            out.append(text, at, length);
            at += length;
        } else {
            // Any byte that does not start a printable sequence becomes \x and two uppercase hex
            // digits; a newline gives \x0A. Each byte of a malformed sequence is handled on its
            // own.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
            out += hex;
            ++at;
        }
    }
    return out;
}

} // namespace

// For example, a"b becomes "a\"b", with the surrounding quotes added.
std::string quoted(const std::string& text) { return "\"" + escapedExcept(text, "\"") + "\""; }

// The same rules with nothing extra: a double quote is kept as it is, but a backslash is still
// doubled.
std::string escaped(const std::string& text) { return escapedExcept(text, ""); }

std::string soundName(const std::string& path)
{
    // Cuts at the last slash or backslash, so music/a.wav and music\a.wav both give a.wav; a path
    // with neither comes back whole.
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

namespace traceline {

namespace {
std::string msgBoxFields(int flags, const std::optional<std::string>& title, const std::string& prompt)
{
    // An absent title is written as an empty quoted string, so it traces the same as an empty
    // title.
    return "msgbox flags=" + std::to_string(flags) + " title=" + quoted(title.value_or("")) + " prompt=" + quoted(prompt);
}
} // namespace

std::string load(const std::string& scene) { return "load " + scene; }
std::string show(const std::string& scene) { return "show " + scene; }
std::string unload(const std::string& scene) { return "unload " + scene; }
std::string quit() { return "quit"; }
std::string end() { return "end"; }

std::string msgBox(int flags, const std::optional<std::string>& title, const std::string& prompt, int reply)
{
    return msgBoxFields(flags, title, prompt) + " -> " + std::to_string(reply);
}

std::string stall(int flags, const std::optional<std::string>& title, const std::string& prompt)
{
    // The same fields as msgBox, with no reply after them.
    return "stall " + msgBoxFields(flags, title, prompt);
}

std::string dialog(const std::string& title, const std::string& text, const std::string& buttons, bool face,
                   const std::string& yes)
{
    return "dialog title=" + quoted(title) + " text=" + quoted(text) + " buttons=" + quoted(buttons)
        + " face=" + (face ? "1" : "0") + " yes=" + quoted(yes);
}

std::string answer(const std::string& word) { return "answer " + word; }
std::string sound(const std::string& name, bool wait) { return "sound " + name + (wait ? " wait" : " async"); }
std::string music(const std::string& name) { return "music " + name; }
std::string musicSwitched(bool on) { return on ? "music on" : "music off"; }
std::string mute(bool muted) { return muted ? "mute on" : "mute off"; }

std::string fullScreen(bool full) { return full ? "full screen on" : "full screen off"; }
std::string speak(const std::string& language, const std::string& text)
{
    return "speak lang=" + language + " text=" + quoted(text);
}
std::string dump(const std::string& nameAndFields) { return "dump " + nameAndFields; }
std::string sceneFields(bool visible, float left, float top, float width, float height, const std::string& caption)
{
    // Starts with a space, as notLoaded does, so either can follow a name directly in a dump line.
    return std::string(" loaded=1 visible=") + (visible ? "1" : "0") + " left=" + formatNumber(left) + " top="
        + formatNumber(top) + " width=" + formatNumber(width) + " height=" + formatNumber(height) + " caption="
        + quoted(caption);
}

std::string notLoaded() { return " loaded=0"; }

// The file name is escaped but not quoted, so a double quote in it stays as it is.
std::string snap(const std::string& file) { return "snap " + escaped(file); }
std::string error(const std::string& text) { return "error " + text; }

std::string tick(const std::string& timer, int interval, double dueMs, double realMs)
{
    char times[64];
    // Unlike formatNumber, both times always show three decimals, as in due=1000.000.
    std::snprintf(times, sizeof times, " due=%.3f at=%.3f", dueMs, realMs);
    return "tick " + timer + " interval=" + std::to_string(interval) + times;
}

} // namespace traceline
} // namespace rt
