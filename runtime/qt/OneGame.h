// SPDX-License-Identifier: GPL-3.0-or-later
// One game per desktop. The first game on a display listens on a local socket named for the user
// and the display; a second start asks it to come to the front and ends. The socket lives in the
// kernel's abstract namespace: no file is made, and a game that crashed leaves nothing behind.
#pragma once

#include <QLocalServer>
#include <QString>

#include <functional>
#include <memory>

namespace rt {

class OneGame final {
public:
    // Claims the desktop, or finds the game that holds it. Needs a running QGuiApplication.
    OneGame();
    ~OneGame();
    OneGame(const OneGame&) = delete;
    OneGame& operator=(const OneGame&) = delete;

    // Another game of this user holds the desktop and has been asked to come to the front.
    bool anotherGameRuns() const { return m_anotherGameRuns; }
    // Called when a later start asks this game to come to the front.
    void onShowRequest(std::function<void()> show) { m_show = std::move(show); }

    // The socket's name for this user on this desktop; empty off a desktop (offscreen).
    static QString nameForThisDesktop();

private:
    bool askRunningGame(const QString& name);
    void answer();

    std::unique_ptr<QLocalServer> m_server;
    std::function<void()> m_show;
    bool m_anotherGameRuns = false;
};

} // namespace rt
