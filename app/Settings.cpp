// SPDX-License-Identifier: GPL-3.0-or-later
// The settings' values and the configuration file: one matching rule for every key and value.
#include "app/Settings.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string_view trimmed(std::string_view text)
{
    constexpr std::string_view kBlanks = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    // Takes the text from the first to the last non-blank byte: "  ab \n" gives "ab", and text of
    // blanks only gives an empty view.
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Lower case, ASCII letters only: keys and values are ASCII words.
std::string folded(std::string_view text)
{
    // Bytes outside A to Z, UTF-8 included, are copied unchanged.
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c); });
    return out;
}

std::optional<int> wholeNumber(std::string_view text, int lowest, int highest)
{
    text = trimmed(text);
    int value = 0;
    // from_chars takes no "+" and no blanks, and fails on a number too large for int; the end
    // check refuses anything after the digits. So " 7 " gives 7, while "7x", or "9" with highest
    // 8, gives nothing.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

// A line as it is quoted in a warning: control bytes shown as '?', so that a damaged file cannot
// drive the terminal, and a long line cut short.
std::string quoted(std::string_view line)
{
    constexpr std::size_t kLongest = 60;
    std::string out;
    // At most 60 bytes are kept, and "..." marks a cut; bytes from 0x80 up pass through unchanged.
    for (const char c : line.substr(0, kLongest))
        out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    if (line.size() > kLongest)
        out += "...";
    return "\"" + out + "\"";
}

// Each key the file may set: what its value must be, and where a good value goes.
struct Key {
    const char* name;
    const char* rule;
    std::function<bool(std::string_view, FileSettings&)> take;
};

template <typename Reader, typename Member>
std::function<bool(std::string_view, FileSettings&)> taker(Reader read, Member member)
{
    // Writes the member only when the reader accepts the text, so a later bad line keeps an
    // earlier good value: "scale=2" then "scale=9" leaves 2 and one warning.
    return [read, member](std::string_view text, FileSettings& settings) {
        const auto value = read(text);
        if (value)
            settings.*member = *value;
        return value.has_value();
    };
}

const std::vector<Key>& keys()
{
    // Built once, on the first call. Its names are matched against folded keys, so each name must
    // be lower case.
    static const std::vector<Key> table = {
        {"scale", kScaleRule, taker(readScale, &FileSettings::scale)},
        {"volume", kVolumeRule, taker(readVolume, &FileSettings::volume)},
        {"music", "music is on or off", taker(readSwitch, &FileSettings::music)},
        {"speak", "speak is 1 or 0", taker(readSwitch, &FileSettings::speak)},
        {"window", "window is 1 or 0", taker(readSwitch, &FileSettings::window)},
    };
    return table;
}

} // namespace

std::optional<int> readScale(std::string_view text)
{
    // "AUTO" or " auto " gives kAutoScale, but "0" is refused by the range even though kAutoScale
    // is 0.
    if (folded(trimmed(text)) == "auto")
        return kAutoScale;
    return wholeNumber(text, 1, 8);
}

std::optional<int> readVolume(std::string_view text) { return wholeNumber(text, 0, 100); }

std::optional<bool> readSwitch(std::string_view text)
{
    const std::string word = folded(trimmed(text));
    // A word outside both lists gives nothing, and the caller then names the line.
    for (const char* on : {"on", "1", "yes", "true"})
        if (word == on)
            return true;
    for (const char* off : {"off", "0", "no", "false"})
        if (word == off)
            return false;
    return std::nullopt;
}

FileSettings parseSettings(std::string_view text, const std::string& path)
{
    FileSettings settings;
    // Only at the very start of the text.
    if (text.starts_with("\xEF\xBB\xBF"))  // a byte order mark left by an editor
        text.remove_prefix(3);
    int number = 0;
    while (!text.empty()) {
        // A last line without a newline ends at the text's end, and the min keeps the removal in
        // range: "a\nb" gives "a", removing 2 bytes, then "b", removing 1.
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view raw = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        // Counted before any skip, so warnings carry the file's own line numbers.
        ++number;
        const std::string_view line = trimmed(raw);
        // A header needs both brackets: "[General" is not passed over and is named as not a
        // setting.
        if (line.empty() || line.front() == '#' || line.front() == ';' || (line.front() == '[' && line.back() == ']'))
            continue;
        auto skip = [&](const std::string& why) {
            settings.warnings.push_back(path + ":" + std::to_string(number) + ": ignored " + quoted(line) + ": " + why);
        };
        // Split at the first "=", so a value may itself hold one; the value is passed on
        // untrimmed, and the readers trim it.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            skip("not a setting (KEY=VALUE)");
            continue;
        }
        const std::string key = folded(trimmed(line.substr(0, equals)));
        const auto known = std::find_if(keys().begin(), keys().end(), [&](const Key& k) { return key == k.name; });
        if (known == keys().end())
            skip("unknown setting (scale, volume, music, speak and window are known)");
        else if (!known->take(line.substr(equals + 1), settings))
            skip(known->rule);
    }
    return settings;
}

FileSettings readSettingsFile(const std::string& path)
{
    FileSettings refused;
    // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer, and is then refused.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is the usual case and warns nothing.
        if (errno != ENOENT)
            refused.warnings.push_back(path + ": not read: " + std::strerror(errno));
        return refused;
    }
    struct stat status {};
    // Anything but a regular file is refused before reading, and the descriptor is closed on every
    // early return.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        refused.warnings.push_back(path + ": not read: not a regular file");
        return refused;
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        // Reads to end of file in 4096-byte pieces. A read broken by a signal is tried again; any
        // other failure drops the whole text and gives only the warning.
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            text.append(buffer, std::size_t(got));
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            const int error = errno;
            ::close(fd);
            refused.warnings.push_back(path + ": not read: " + std::strerror(error));
            return refused;
        }
    }
    ::close(fd);
    return parseSettings(text, path);
}
