// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a bench tool's numeric arguments: the whole argument must be a number of the asked type,
// otherwise the tool says which argument it could not read and exits with status 2, as for usage.
#pragma once

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace bench {

// TOOL names the program in the message, WHAT the argument (as in the usage line).
template <typename Number>
Number numberArgument(const char* tool, const char* what, const char* text)
{
    Number value{};
    const char* last = text + std::strlen(text);
    const auto [end, error] = std::from_chars(text, last, value);
    if (error != std::errc() || end != last || end == text) {
        std::fprintf(stderr, "%s: %s must be a number, not \"%s\"\n", tool, what, text);
        std::exit(2);
    }
    return value;
}

} // namespace bench
