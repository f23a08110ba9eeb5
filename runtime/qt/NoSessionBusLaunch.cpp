// SPDX-License-Identifier: GPL-3.0-or-later
// DBUS_SESSION_BUS_ADDRESS=disabled: for this process when the session has no bus to find.
#include "runtime/qt/NoSessionBusLaunch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

void noSessionBusLaunch()
{
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return;
    // libdbus's own default: the user's bus socket in the runtime folder.
    if (const char* folder = std::getenv("XDG_RUNTIME_DIR"); folder && *folder) {
        struct stat info {};
        const std::string bus = std::string(folder) + "/bus";
        if (stat(bus.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == geteuid())
            return;
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}
