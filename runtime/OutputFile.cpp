// SPDX-License-Identifier: GPL-3.0-or-later
// Flushed writing, and the rewritable tail.
#include "runtime/OutputFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace rt {

OutputFile::~OutputFile()
{
    if (m_file && m_ownsFile)
        std::fclose(m_file);
}

std::string OutputFile::open(const std::string& path)
{
    m_path = path;
    if (path == "-") {
        m_file = stderr;
        return {};
    }
    // Not inherited by a program the game starts.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0)
        return std::strerror(errno);
    m_file = ::fdopen(fd, "w");
    if (!m_file) {
        const int error = errno;
        ::close(fd);
        return std::strerror(error);
    }
    m_ownsFile = true;
    m_seekable = ::lseek(fd, 0, SEEK_CUR) >= 0;
    return {};
}

void OutputFile::append(const std::string& text)
{
    if (!m_file || m_failed)
        return;
    if (!m_seekable) {
        writeAt(-1, text);
        return;
    }
    writeAt(m_tailAt, text + m_tail);
    m_tailAt += long(text.size());
}

void OutputFile::setTail(const std::string& tail)
{
    if (!m_file || m_failed || !m_seekable || tail == m_tail)
        return;
    const bool shorter = tail.size() < m_tail.size();
    m_tail = tail;
    writeAt(m_tailAt, m_tail);
    if (shorter && ::ftruncate(::fileno(m_file), m_tailAt + long(m_tail.size())) != 0)
        m_failed = true;
}

void OutputFile::writeAt(long offset, const std::string& text)
{
    if (offset >= 0)
        std::fseek(m_file, offset, SEEK_SET);
    std::fwrite(text.data(), 1, text.size(), m_file);
    std::fflush(m_file);
    if (std::ferror(m_file) && !m_failed) {
        m_failed = true;
        std::fprintf(stderr, "tobi-game: cannot write to %s; it stays as it is from here on\n", m_path.c_str());
    }
}

} // namespace rt
