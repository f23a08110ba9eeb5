// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the X display Qt is about to open is there: Qt aborts when its X11 platform finds none,
// and the game would rather say so and stop.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

struct xcb_connection_t;

// The platform Qt will pick: -platform NAME, then QT_QPA_PLATFORM, then the desktop session's.
std::string platformName(int argc, char** argv);

// Other platforms (offscreen, wayland, a list of fallbacks) are left to Qt.
// The check's connection stays open until Qt has made its own: an X server whose last client
// leaves starts over (Xvfb does), and a connection made meanwhile fails. A connection the server
// refused or dropped is tried again for a second, because the program starting itself again at
// another scale leaves such a server without a client for a moment.
class DisplayCheck {
public:
    // `display` is Qt's -display option when given; otherwise DISPLAY names the display.
    DisplayCheck(const std::string& platform, const std::optional<std::string>& display);
    ~DisplayCheck();

    bool missing() const { return m_missing; }
    // The line that says so, for stderr.
    std::string message() const;
    // Once Qt holds a connection of its own.
    void release();

private:
    static constexpr int kAttempts = 20;
    static constexpr std::chrono::milliseconds kRetryPause{50};
    struct Disconnect {
        void operator()(xcb_connection_t* c) const;
    };
    std::unique_ptr<xcb_connection_t, Disconnect> m_connection;
    std::optional<std::string> m_display;  // the display's name, when one is named
    bool m_missing = false;
};
