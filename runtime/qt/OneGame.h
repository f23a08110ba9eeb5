// SPDX-License-Identifier: GPL-3.0-or-later
// One game per desktop. The first game on a display listens on a local socket named for the user
// and the display; a second start asks it to come to the front and ends. The socket lives in the
// kernel's abstract namespace: no file is made, and a game that crashed leaves nothing behind.
// Anyone on the machine may connect to such a name, so the game answers only its own user, gives
// each connection a second for its one-line request, holds only a few at once, and keeps
// listening when it runs out of descriptors.
#pragma once

#include <QByteArray>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

#include <functional>
#include <list>
#include <memory>

namespace rt {

class OneGame final {
public:
    // Claims the desktop, or finds the game that holds it. Needs a running QGuiApplication.
    OneGame();
    // The same on a name of the caller's choosing; an empty name claims nothing.
    explicit OneGame(const QString& name);
    ~OneGame();
    OneGame(const OneGame&) = delete;
    OneGame& operator=(const OneGame&) = delete;

    // Another game of this user holds the desktop and has been asked to come to the front.
    bool anotherGameRuns() const { return m_anotherGameRuns; }
    // Whether this game holds the name and answers on it.
    bool listening() const { return m_listener >= 0; }
    // Called when a later start asks this game to come to the front.
    void onShowRequest(std::function<void()> show) { m_show = std::move(show); }

    // The socket's name for this user on this desktop; empty off a desktop (offscreen).
    static QString nameForThisDesktop();

    // What a connection's bytes so far make of it: wait for more, close it unanswered, or answer
    // it and close it (bringing the game forward only for the show request itself).
    enum class Request { Pending, Refused, Show, Other };
    // `received` is all the connection has sent; `peerLeft`, that it will send nothing more.
    static Request requestIn(const QByteArray& received, bool peerLeft);

    // How long a connection may take to send its request, and how many are held at once.
    static constexpr int kRequestMs = 1000;
    static constexpr int kMostConnections = 8;

private:
    struct Connection;
    enum class Asked;

    Asked askRunningGame(const QByteArray& address) const;
    // 0 once listening on the name, else why not (errno).
    int listen(const QByteArray& address);
    void acceptPending();
    void readRequest(Connection& connection);
    void close(const Connection& connection);
    void closeOverdue();

    int m_listener = -1;
    std::unique_ptr<QSocketNotifier> m_incoming;
    std::list<Connection> m_connections;
    QTimer m_overdue;      // closes connections past their deadline
    QTimer m_acceptAgain;  // after running out of descriptors
    std::function<void()> m_show;
    bool m_anotherGameRuns = false;
};

} // namespace rt
