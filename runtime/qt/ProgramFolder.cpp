// SPDX-License-Identifier: GPL-3.0-or-later
// The program's folder from /proc/self/exe, the one source that keeps the name's every byte.
#include "runtime/qt/ProgramFolder.h"

#include <QCoreApplication>
#include <QFile>

#include <unistd.h>

#include <vector>

std::string runningProgramFolder()
{
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            break;
        if (std::size_t(n) < buffer.size()) {
            const std::string exe(buffer.data(), std::size_t(n));
            const auto slash = exe.find_last_of('/');
            if (slash == std::string::npos)
                break;
            return slash == 0 ? std::string("/") : exe.substr(0, slash);
        }
        buffer.resize(buffer.size() * 2);
    }
    // No /proc: Qt's answer, turned back into the file system's bytes.
    return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
}
