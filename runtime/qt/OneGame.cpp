// SPDX-License-Identifier: GPL-3.0-or-later
// A second start brings the running game to the front instead of playing a second one over it.
#include "runtime/qt/OneGame.h"

#include <QGuiApplication>
#include <QLocalSocket>

#include <cstdio>

#include <sys/socket.h>
#include <unistd.h>

namespace rt {

namespace {

constexpr int kConnectMs = 500;
constexpr int kAnswerMs = 2000;
const QByteArray kShowRequest = "show\n";
const QByteArray kShownReply = "shown\n";

// Whether the process at the other end of a local socket runs as this user. An abstract socket
// has no file permissions: anyone on the machine can listen on a name or connect to it.
bool peerIsThisUser(qintptr descriptor)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return descriptor >= 0 && ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0
           && peer.uid == ::getuid();
}

// ":0", ":0.0" and "unix:0" are one display; the screen number is not part of it.
QString displayId(QString display)
{
    if (const int colon = display.lastIndexOf(u':'); colon >= 0) {
        const int dot = display.indexOf(u'.', colon);
        return display.mid(colon + 1, dot < 0 ? -1 : dot - colon - 1);
    }
    return display;
}

} // namespace

QString OneGame::nameForThisDesktop()
{
    const QString platform = QGuiApplication::platformName();
    QString desktop;
    if (platform == QLatin1String("xcb"))
        desktop = QStringLiteral("x11-") + displayId(qEnvironmentVariable("DISPLAY"));
    else if (platform.startsWith(QLatin1String("wayland")))
        desktop = QStringLiteral("wayland-") + qEnvironmentVariable("XDG_RUNTIME_DIR") + u'/'
                  + qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    else
        return {};
    return QStringLiteral("tobi-game-%1-%2").arg(::getuid()).arg(desktop);
}

OneGame::OneGame()
{
    const QString name = nameForThisDesktop();
    if (name.isEmpty())
        return;
    // Two starts at once: the one that loses the name asks the winner instead.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (askRunningGame(name)) {
            m_anotherGameRuns = true;
            return;
        }
        auto server = std::make_unique<QLocalServer>();
        server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
        if (server->listen(name)) {
            QObject::connect(server.get(), &QLocalServer::newConnection, [this] { answer(); });
            m_server = std::move(server);
            return;
        }
        if (server->serverError() != QAbstractSocket::AddressInUseError)
            break;
    }
    std::fprintf(stderr, "tobi-game: cannot tell whether another game runs on this desktop; starting anyway\n");
}

OneGame::~OneGame() = default;

// True when a game of this user answered that it came to the front.
bool OneGame::askRunningGame(const QString& name)
{
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(name);
    if (!socket.waitForConnected(kConnectMs))
        return false;
    if (!peerIsThisUser(socket.socketDescriptor())) {
        std::fprintf(stderr, "tobi-game: another user's program holds this desktop's game socket; ignoring it\n");
        return false;
    }
    socket.write(kShowRequest);
    socket.waitForBytesWritten(kConnectMs);
    // A game held by a waiting sound answers late; it runs all the same, so this start ends.
    QByteArray reply;
    while (!reply.contains('\n') && socket.waitForReadyRead(kAnswerMs))
        reply += socket.readAll();
    if (reply != kShownReply)
        std::fprintf(stderr, "tobi-game: the game already running on this desktop did not answer\n");
    return true;
}

void OneGame::answer()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            if (!socket->canReadLine()) {
                // A request is one short line: anything longer is not from a game.
                if (socket->bytesAvailable() > kShowRequest.size())
                    socket->abort();
                return;
            }
            if (socket->readLine(64) == kShowRequest && m_show)
                m_show();
            socket->write(kShownReply);
            socket->disconnectFromServer();
        });
    }
}

} // namespace rt
