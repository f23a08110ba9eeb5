// SPDX-License-Identifier: GPL-3.0-or-later
// A second start brings the running game to the front instead of playing a second one over it.
#include "runtime/qt/OneGame.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace rt {

namespace {

constexpr int kConnectMs = 500;
constexpr int kAnswerMs = 2000;
// A listener whose queue is full is asked again for this long before the start gives up on it.
constexpr int kBusyMs = 2000;
constexpr auto kBusyPause = std::chrono::milliseconds(100);
// Out of descriptors, the listener waits this long before it accepts again; the connections
// wait meanwhile in the kernel's queue.
constexpr int kAcceptAgainMs = 200;
constexpr int kOverdueCheckMs = 100;
constexpr int kBacklog = 16;
const QByteArray kShowRequest = "show\n";
const QByteArray kShownReply = "shown\n";

// A descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor&& other) noexcept : m_fd(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        reset(other.release());
        return *this;
    }
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

// The address of a name in the abstract namespace: a leading zero byte, and no padding.
socklen_t abstractAddress(const QByteArray& name, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    const std::size_t length = std::min(name.size(), qsizetype(sizeof address.sun_path - 1));
    std::memcpy(address.sun_path + 1, name.constData(), length);
    return socklen_t(offsetof(sockaddr_un, sun_path) + 1 + length);
}

// Whether the process at the other end of a local socket runs as this user. An abstract socket
// has no file permissions: anyone on the machine can listen on a name or connect to it.
bool peerIsThisUser(int descriptor)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

// Waits until `descriptor` is ready for `events`, at most `ms`.
bool waitFor(int descriptor, short events, int ms)
{
    pollfd ready{descriptor, events, 0};
    int result = 0;
    do
        result = ::poll(&ready, 1, ms);
    while (result < 0 && errno == EINTR);
    return result > 0;
}

// The user who made the socket listening on an abstract name, as the kernel's socket diagnostics
// tell it; none when nothing listens there or the kernel does not say.
std::optional<uid_t> listenerOwner(const QByteArray& name)
{
    const Descriptor diag(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG));
    if (diag.get() < 0)
        return std::nullopt;
    struct {
        nlmsghdr header;
        unix_diag_req request;
    } ask{};
    ask.header.nlmsg_len = sizeof ask;
    ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    ask.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    ask.request.sdiag_family = AF_UNIX;
    ask.request.udiag_states = 1U << TCP_LISTEN;
    ask.request.udiag_show = UDIAG_SHOW_NAME | UDIAG_SHOW_UID;
    if (::send(diag.get(), &ask, sizeof ask, 0) != ssize_t(sizeof ask))
        return std::nullopt;
    const QByteArray wanted = QByteArray(1, '\0') + name;
    std::optional<uid_t> owner;
    alignas(nlmsghdr) char buffer[16384];
    for (;;) {
        if (!waitFor(diag.get(), POLLIN, kConnectMs))
            return std::nullopt;
        ssize_t length = ::recv(diag.get(), buffer, sizeof buffer, 0);
        if (length <= 0)
            return std::nullopt;
        for (auto* header = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(header, length);
             header = NLMSG_NEXT(header, length)) {
            if (header->nlmsg_type == NLMSG_DONE || header->nlmsg_type == NLMSG_ERROR)
                return owner;
            const auto* socket = static_cast<const unix_diag_msg*>(NLMSG_DATA(header));
            int rest = int(header->nlmsg_len - NLMSG_LENGTH(sizeof *socket));
            QByteArray socketName;
            std::optional<uid_t> uid;
            for (auto* attribute = reinterpret_cast<rtattr*>(const_cast<unix_diag_msg*>(socket + 1));
                 RTA_OK(attribute, rest); attribute = RTA_NEXT(attribute, rest)) {
                if (attribute->rta_type == UNIX_DIAG_NAME)
                    socketName = QByteArray(static_cast<const char*>(RTA_DATA(attribute)), int(RTA_PAYLOAD(attribute)));
                else if (attribute->rta_type == UNIX_DIAG_UID && RTA_PAYLOAD(attribute) >= sizeof(uint32_t))
                    uid = *static_cast<const uint32_t*>(RTA_DATA(attribute));
            }
            if (socketName == wanted && uid)
                owner = uid;
        }
    }
}

// ":0", ":0.0" and "unix:0" are one display; the screen number is not part of it.
QString displayId(QString display)
{
    if (const qsizetype colon = display.lastIndexOf(u':'); colon >= 0) {
        const qsizetype dot = display.indexOf(u'.', colon);
        return display.mid(colon + 1, dot < 0 ? -1 : dot - colon - 1);
    }
    return display;
}

} // namespace

// A later start's connection: what it has sent so far, and when it must have sent its line.
struct OneGame::Connection {
    Descriptor socket;
    std::unique_ptr<QSocketNotifier> readable;
    QByteArray received;
    QElapsedTimer age;
};

enum class OneGame::Asked {
    Shown,      // a game of this user holds the name, and was asked to come forward
    Nobody,     // nothing listens on the name
    OtherUser,  // another user's program listens on it
    Busy,       // something listens but its queue is full
    Failed,     // the socket could not even be tried
};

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
    : OneGame(nameForThisDesktop())
{
}

OneGame::OneGame(const QString& name)
{
    if (name.isEmpty())
        return;
    const QByteArray address = QFile::encodeName(name);
    QElapsedTimer busy;
    // Two starts at once: the one that loses the name asks the winner instead.
    int races = 0;
    for (;;) {
        const Asked asked = askRunningGame(address);
        if (asked == Asked::Shown) {
            m_anotherGameRuns = true;
            return;
        }
        if (asked == Asked::Nobody) {
            const int error = listen(address);
            if (error == 0)
                return;
            if (error == EADDRINUSE && ++races < 3)
                continue;
        }
        if (asked != Asked::Busy)
            break;
        // A full queue: the game's thread may be held (a waiting sound) while another user
        // fills it. Whose listener it is decides; one that stays full is this user's game,
        // unless the kernel says another user made it.
        const std::optional<uid_t> owner = listenerOwner(address);
        if (owner && *owner != ::getuid()) {
            std::fprintf(stderr, "tobi-game: another user's program holds this desktop's game socket; ignoring it\n");
            break;
        }
        if (!busy.isValid())
            busy.start();
        if (busy.elapsed() >= kBusyMs) {
            std::fprintf(stderr, "tobi-game: the game already running on this desktop did not answer\n");
            m_anotherGameRuns = true;
            return;
        }
        std::this_thread::sleep_for(kBusyPause);
    }
    std::fprintf(stderr, "tobi-game: cannot tell whether another game runs on this desktop; starting anyway\n");
}

OneGame::~OneGame()
{
    m_incoming.reset();
    m_connections.clear();
    if (m_listener >= 0)
        ::close(m_listener);
}

OneGame::Asked OneGame::askRunningGame(const QByteArray& address) const
{
    const Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.get() < 0)
        return Asked::Failed;
    sockaddr_un to{};
    const socklen_t length = abstractAddress(address, to);
    // A local connection is made at once, or refused at once: nothing waits here.
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&to), length) != 0) {
        if (errno == EAGAIN)
            return Asked::Busy;
        return errno == ECONNREFUSED || errno == ENOENT ? Asked::Nobody : Asked::Failed;
    }
    if (!peerIsThisUser(socket.get())) {
        std::fprintf(stderr, "tobi-game: another user's program holds this desktop's game socket; ignoring it\n");
        return Asked::OtherUser;
    }
    if (waitFor(socket.get(), POLLOUT, kConnectMs))
        (void)::send(socket.get(), kShowRequest.constData(), kShowRequest.size(), MSG_NOSIGNAL);
    // A game held by a waiting sound answers late; it runs all the same, so this start ends.
    QByteArray reply;
    QElapsedTimer waited;
    waited.start();
    while (!reply.contains('\n') && reply.size() <= kShownReply.size()
           && waitFor(socket.get(), POLLIN, int(std::max<qint64>(0, kAnswerMs - waited.elapsed())))) {
        char bytes[16];
        const ssize_t got = ::recv(socket.get(), bytes, sizeof bytes, 0);
        if (got <= 0 && !(got < 0 && (errno == EAGAIN || errno == EINTR)))
            break;
        if (got > 0)
            reply.append(bytes, got);
    }
    if (reply != kShownReply)
        std::fprintf(stderr, "tobi-game: the game already running on this desktop did not answer\n");
    return Asked::Shown;
}

int OneGame::listen(const QByteArray& address)
{
    Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    sockaddr_un at{};
    const socklen_t length = abstractAddress(address, at);
    if (socket.get() < 0 || ::bind(socket.get(), reinterpret_cast<const sockaddr*>(&at), length) != 0
        || ::listen(socket.get(), kBacklog) != 0)
        return errno;
    m_listener = socket.release();
    m_incoming = std::make_unique<QSocketNotifier>(m_listener, QSocketNotifier::Read);
    QObject::connect(m_incoming.get(), &QSocketNotifier::activated, [this] { acceptPending(); });
    m_acceptAgain.setSingleShot(true);
    m_acceptAgain.setInterval(kAcceptAgainMs);
    QObject::connect(&m_acceptAgain, &QTimer::timeout, [this] {
        m_incoming->setEnabled(true);
        acceptPending();
    });
    m_overdue.setInterval(kOverdueCheckMs);
    QObject::connect(&m_overdue, &QTimer::timeout, [this] { closeOverdue(); });
    return 0;
}

void OneGame::acceptPending()
{
    for (;;) {
        Descriptor socket(::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (socket.get() < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            // Out of descriptors (or kernel memory): the connection stays queued, and the
            // listener, which would otherwise wake at once for it again, rests a moment.
            if (errno != EAGAIN) {
                m_incoming->setEnabled(false);
                m_acceptAgain.start();
            }
            return;
        }
        // Another user's program, or more connections than a few starts at once would make.
        if (!peerIsThisUser(socket.get()) || m_connections.size() >= std::size_t(kMostConnections))
            continue;
        Connection& connection = m_connections.emplace_back();
        connection.socket = std::move(socket);
        connection.age.start();
        connection.readable = std::make_unique<QSocketNotifier>(connection.socket.get(), QSocketNotifier::Read);
        QObject::connect(connection.readable.get(), &QSocketNotifier::activated,
                         [this, &connection] { readRequest(connection); });
        if (!m_overdue.isActive())
            m_overdue.start();
    }
}

void OneGame::readRequest(Connection& connection)
{
    char bytes[64];
    const ssize_t got = ::recv(connection.socket.get(), bytes, sizeof bytes, 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (got > 0)
        connection.received.append(bytes, got);
    const Request request = requestIn(connection.received, got <= 0);
    if (request == Request::Pending)
        return;
    if (request != Request::Refused)
        (void)::send(connection.socket.get(), kShownReply.constData(), kShownReply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    close(connection);
    // Last: bringing the game forward may run events that change the connections.
    if (request == Request::Show && m_show)
        m_show();
}

OneGame::Request OneGame::requestIn(const QByteArray& received, bool peerLeft)
{
    if (!received.contains('\n')) {
        // A request is one short line: anything longer, or a peer that left, is not a game.
        return peerLeft || received.size() > kShowRequest.size() ? Request::Refused : Request::Pending;
    }
    return received == kShowRequest ? Request::Show : Request::Other;
}

void OneGame::close(const Connection& connection)
{
    m_connections.remove_if([&connection](const Connection& held) { return &held == &connection; });
    if (m_connections.empty())
        m_overdue.stop();
}

void OneGame::closeOverdue()
{
    m_connections.remove_if([](const Connection& held) { return held.age.hasExpired(kRequestMs); });
    if (m_connections.empty())
        m_overdue.stop();
}

} // namespace rt
