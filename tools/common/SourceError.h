// SPDX-License-Identifier: GPL-3.0-or-later
// The one error every generator reports: a message that names the source file and line,
// printed as "file:line: message" so editors and build logs can jump to it.
#pragma once

#include <stdexcept>
#include <string>

class SourceError : public std::runtime_error {
public:
    SourceError(const std::string& file, int line, const std::string& message)
        : std::runtime_error(line > 0 ? file + ":" + std::to_string(line) + ": " + message
                                      : file + ": " + message) {}
};
