// SPDX-License-Identifier: GPL-3.0-or-later
// Where the session has no message bus, the programs do without one.
//
// With DBUS_SESSION_BUS_ADDRESS unset and no bus at $XDG_RUNTIME_DIR/bus, Qt's accessibility
// bridge asks libdbus for the session bus, and libdbus autolaunches one (dbus-launch and a
// dbus-daemon, which outlive the game, keep a window on the display and write into the home
// folder). Naming the address "disabled:" for this process makes the request fail at once.
#pragma once

// Before the Q*Application is made, once XDG_RUNTIME_DIR is settled; a session with a bus keeps it.
void noSessionBusLaunch();
