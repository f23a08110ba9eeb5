// SPDX-License-Identifier: GPL-3.0-or-later
// A text file written as it goes: every write is flushed at once, so whatever was written before
// a crash or a kill is on disk. "-" names standard error. A tail can follow what was appended and
// be rewritten in place: a recording keeps its closing `end` line current that way.
#pragma once

#include <cstdio>
#include <string>

namespace rt {

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates or empties the file; returns why it could not, or an empty text.
    std::string open(const std::string& path);
    bool isOpen() const { return m_file != nullptr; }

    // Appends text, with the tail after it, in one write.
    void append(const std::string& text);
    // Replaces the tail. A tail of the same length as the one before replaces it in one write;
    // a file that cannot seek (standard error) gets no tail at all.
    void setTail(const std::string& tail);

    // Set once a write failed; nothing more is written after that.
    bool failed() const { return m_failed; }

private:
    void writeAt(long offset, const std::string& text);

    std::FILE* m_file = nullptr;
    bool m_ownsFile = false;
    bool m_seekable = false;
    long m_tailAt = 0;  // where the tail starts: the end of what was appended
    std::string m_tail;
    bool m_failed = false;
    std::string m_path;
};

} // namespace rt
