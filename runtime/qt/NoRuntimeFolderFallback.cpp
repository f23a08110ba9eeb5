// SPDX-License-Identifier: GPL-3.0-or-later
// The temp folder pointed at /proc while Qt starts, unless the session has a runtime folder.
#include "runtime/qt/NoRuntimeFolderFallback.h"

#include <QString>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

// Kept so that restore() can put it back and so that messages this filter does not drop still
// reach it.
QtMessageHandler previousHandler = nullptr;

void dropRuntimeFolderWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!message.startsWith(QLatin1String("QStandardPaths:")))
        previousHandler(type, context, message);
}

} // namespace

NoRuntimeFolderFallback::NoRuntimeFolderFallback()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const std::string session = "/run/user/" + std::to_string(geteuid());
    struct stat info {};
    // The session folder is named only if it is a directory of this user with mode exactly 0700; a
    // mode of 0755, for one, falls through to /proc.
    if (stat(session.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid()
        && (info.st_mode & 0777) == 0700) {
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(session));
        return;
    }
    m_active = true;
    // Saved apart from the value so that restore() can tell an unset TMPDIR from an empty one.
    m_hadTemp = qEnvironmentVariableIsSet("TMPDIR");
    m_temp = qgetenv("TMPDIR");
    qputenv("TMPDIR", "/proc");
    previousHandler = qInstallMessageHandler(dropRuntimeFolderWarnings);
}

void NoRuntimeFolderFallback::restore()
{
    if (!m_active)
        return;
    // Cleared first, so the destructor's later call does nothing.
    m_active = false;
    qInstallMessageHandler(previousHandler);
    if (m_hadTemp)
        qputenv("TMPDIR", m_temp);
    else
        qunsetenv("TMPDIR");
}
