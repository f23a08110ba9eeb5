// SPDX-License-Identifier: GPL-3.0-or-later
// A text file written as it goes: every write is flushed at once, so whatever was written before
// a crash or a kill is on disk. "-" names standard error. A tail can follow what was appended and
// be rewritten in place: a recording keeps its closing `end` line current that way.
// Only a regular file or a terminal is written: a FIFO would hold the game in open() until a
// reader came, and a symbolic link planted in the file's place is not followed.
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

    // Creates or empties the file; returns why it could not, or an empty text. Never blocks.
    std::string open(const std::string& path);
    bool isOpen() const { return m_file != nullptr; }

    // Appends text, with the tail after it, in one write.
    void append(const std::string& text) { append(text, m_tail); }
    // Appends text and puts `tail` after it in place of the tail before, in one write: a kill
    // never leaves the one without the other.
    void append(const std::string& text, const std::string& tail);
    // Replaces the tail. A tail of the same length as the one before replaces it in one write;
    // a file that cannot seek (standard error) gets no tail at all.
    void setTail(const std::string& tail);

    // Set once a write failed (a full disk, a reader that went away): the file is then closed
    // with one line on stderr, and nothing more is written.
    bool failed() const { return m_failed; }

private:
    void writeAt(long offset, const std::string& text);
    void fail();

    std::FILE* m_file = nullptr;
    bool m_ownsFile = false;
    bool m_seekable = false;
    long m_tailAt = 0;  // where the tail starts: the end of what was appended
    std::string m_tail;
    bool m_failed = false;
    std::string m_path;
};

} // namespace rt
