// SPDX-License-Identifier: GPL-3.0-or-later
// The X display asked for before Qt opens it: -display, else DISPLAY.
#include "app/DisplayCheck.h"

#include "app/CommandLine.h"

#include <cstdlib>
#include <thread>

#include <xcb/xcb.h>

std::string platformName(int argc, char** argv)
{
    // The option wins. An empty QT_QPA_PLATFORM is passed over, and wayland is chosen only when
    // the session says so and WAYLAND_DISPLAY is set; otherwise the platform is xcb.
    if (std::optional<std::string> chosen = qtOptionValue(argc, argv, "platform"))
        return *chosen;
    if (const char* chosen = std::getenv("QT_QPA_PLATFORM"); chosen && *chosen)
        return chosen;
    const char* session = std::getenv("XDG_SESSION_TYPE");
    if (session && std::string(session) == "wayland" && std::getenv("WAYLAND_DISPLAY"))
        return "wayland";
    return "xcb";
}

void DisplayCheck::Disconnect::operator()(xcb_connection_t* c) const { xcb_disconnect(c); }

DisplayCheck::DisplayCheck(const std::string& platform, const std::optional<std::string>& display)
    : m_display(display)
{
    // Only xcb, alone or with its own arguments after "xcb:", is checked; for any other platform
    // missing() stays false.
    if (platform != "xcb" && platform.rfind("xcb:", 0) != 0)
        return;
    if (m_display && m_display->empty())
        m_display.reset();  // as Qt does: an empty name is none
    if (!m_display)
        if (const char* fromEnvironment = std::getenv("DISPLAY"); fromEnvironment && *fromEnvironment)
            m_display = fromEnvironment;
    // At most 20 attempts with 50 ms between them, so about a second before giving up; reset
    // closes the failed connection before the next one is made.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(kRetryPause);
        m_connection.reset(xcb_connect(m_display ? m_display->c_str() : nullptr, nullptr));
        const int error = xcb_connection_has_error(m_connection.get());
        if (error == 0)
            return;
        if (error != XCB_CONN_ERROR)
            break;  // no display named, or one that names no server: trying again cannot help
    }
    m_missing = true;
}

DisplayCheck::~DisplayCheck() = default;

std::string DisplayCheck::message() const
{
    return "tobi-game: cannot open a display" + (m_display ? " (DISPLAY is " + *m_display + ")" : std::string(" (DISPLAY is not set)"));
}

// Closes the check's own connection, as the destructor would.
void DisplayCheck::release() { m_connection.reset(); }
