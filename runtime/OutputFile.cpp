// SPDX-License-Identifier: GPL-3.0-or-later
// Flushed writing, and the rewritable tail.
#include "runtime/OutputFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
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
    // Not inherited by a program the game starts. O_NONBLOCK: a FIFO fails at once (no reader)
    // or opens and is refused below, instead of holding the game until someone reads it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        const int error = errno;
        struct stat found {};
        if (::lstat(path.c_str(), &found) != 0 || S_ISREG(found.st_mode) || S_ISDIR(found.st_mode))
            return std::strerror(error);
        return S_ISLNK(found.st_mode) ? "it is a symbolic link" : "it is not a regular file";
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || (!S_ISREG(opened.st_mode) && !::isatty(fd))) {
        ::close(fd);
        return "it is not a regular file";
    }
    // Emptied only now that it is known to be a file of its own.
    const int flags = ::fcntl(fd, F_GETFL);
    if ((S_ISREG(opened.st_mode) && ::ftruncate(fd, 0) != 0) || flags < 0
        || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        return std::strerror(error);
    }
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

void OutputFile::append(const std::string& text, const std::string& tail)
{
    if (!m_file || m_failed)
        return;
    if (!m_seekable) {
        writeAt(-1, text);
        return;
    }
    const std::string written = text + tail;
    const bool shorter = written.size() < m_tail.size();
    m_tail = tail;
    writeAt(m_tailAt, written);
    m_tailAt += long(text.size());
    if (m_file && shorter && ::ftruncate(::fileno(m_file), m_tailAt + long(m_tail.size())) != 0)
        fail();
}

void OutputFile::setTail(const std::string& tail)
{
    if (!m_file || m_failed || !m_seekable || tail == m_tail)
        return;
    const bool shorter = tail.size() < m_tail.size();
    m_tail = tail;
    writeAt(m_tailAt, m_tail);
    if (m_file && shorter && ::ftruncate(::fileno(m_file), m_tailAt + long(m_tail.size())) != 0)
        fail();
}

void OutputFile::writeAt(long offset, const std::string& text)
{
    if (offset >= 0)
        std::fseek(m_file, offset, SEEK_SET);
    std::fwrite(text.data(), 1, text.size(), m_file);
    std::fflush(m_file);
    if (std::ferror(m_file))
        fail();
}

void OutputFile::fail()
{
    m_failed = true;
    // Standard error stays open for the rest of the game; a file of its own is let go.
    if (m_ownsFile)
        std::fclose(m_file);
    m_file = nullptr;
    std::fprintf(stderr, "tobi-game: cannot write to %s; it stays as it is from here on\n", m_path.c_str());
}

} // namespace rt
