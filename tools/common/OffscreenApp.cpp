// SPDX-License-Identifier: GPL-3.0-or-later
// Headless Qt start-up shared by the picture generators.
#include "OffscreenApp.h"

#include <cstdio>

namespace {

void printMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

// QGuiApplication keeps references to argc and argv, so both have static storage and outlive the
// application object.
int g_argc = 1;

} // namespace

std::unique_ptr<QGuiApplication> startOffscreenApp(char* program)
{
    // An empty variable counts as unset, so only a non-empty QT_QPA_PLATFORM is left alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Installed before the application exists, so start-up messages pass through it too.
    qInstallMessageHandler(printMessage);
    static char* argv[] = {program, nullptr};
    return std::make_unique<QGuiApplication>(g_argc, argv);
}
