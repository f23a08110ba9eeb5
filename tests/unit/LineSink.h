// SPDX-License-Identifier: GPL-3.0-or-later
// A trace stream that hands each line to a callback as it is written and keeps nothing, so a
// test can look at the game at the moment a line is printed, or run long without the trace
// costing memory.
#pragma once

#include <functional>
#include <streambuf>
#include <string>

class LineSink final : public std::streambuf {
public:
    std::function<void(const std::string&)> onLine;

protected:
    int overflow(int c) override
    {
        if (c == '\n') {
            onLine(m_line);
            m_line.clear();
        } else if (c != EOF) {
            m_line += char(c);
        }
        return c;
    }

private:
    std::string m_line;
};
