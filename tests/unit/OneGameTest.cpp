// SPDX-License-Identifier: GPL-3.0-or-later
// The single-instance socket under connections that never speak, too many at once, a process out
// of descriptors, and a queue filled while the game's thread is held.
#include "runtime/qt/OneGame.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using rt::OneGame;

// A name no other test or game uses.
QString testName(const char* what)
{
    return QStringLiteral("tobi-game-test-%1-%2").arg(::getpid()).arg(QLatin1String(what));
}

// Runs the event loop for `ms`, as the game's loop would while it waits.
void pump(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A connection to the name, made without waiting; -1 (errno set) when the kernel refuses it.
int connectTo(const QString& name)
{
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0)
        return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = name.toUtf8();
    std::memcpy(address.sun_path + 1, bytes.constData(), bytes.size());
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), socklen_t(offsetof(sockaddr_un, sun_path) + 1 + bytes.size())) != 0) {
        const int error = errno;
        ::close(socket);
        errno = error;
        return -1;
    }
    return socket;
}

// The game closed its end: reading finds the end of the stream.
bool closedByGame(int socket)
{
    char byte = 0;
    return ::recv(socket, &byte, 1, MSG_DONTWAIT) == 0;
}

// A later start's request, answered while the loop runs.
std::string askToShow(const QString& name)
{
    const int socket = connectTo(name);
    if (socket < 0)
        return std::string("no connection: ") + std::strerror(errno);
    ::send(socket, "show\n", 5, MSG_NOSIGNAL);
    pump(100);
    char reply[16] = {};
    const ssize_t got = ::recv(socket, reply, sizeof reply - 1, MSG_DONTWAIT);
    ::close(socket);
    return got > 0 ? std::string(reply, std::size_t(got)) : std::string("no reply");
}

void closeAll(std::vector<int>& sockets)
{
    for (const int socket : sockets)
        ::close(socket);
    sockets.clear();
}

TEST(OneGame, IdleConnectionsAreCappedAndClosedAfterTheirSecond)
{
    OneGame game(testName("idle"));
    ASSERT_TRUE(game.listening());
    int shown = 0;
    game.onShowRequest([&shown] { ++shown; });
    std::vector<int> idle;
    for (int i = 0; i < 3 * OneGame::kMostConnections; ++i) {
        idle.push_back(connectTo(testName("idle")));
        ASSERT_GE(idle.back(), 0) << std::strerror(errno);
        if (i % 8 == 7)
            pump(20);  // the queue is short: the game takes them in as they come
    }
    pump(200);
    int closed = 0;
    for (const int socket : idle)
        closed += closedByGame(socket) ? 1 : 0;
    EXPECT_EQ(closed, 2 * OneGame::kMostConnections) << "only so many are held at once";
    pump(OneGame::kRequestMs + 200);
    for (const int socket : idle)
        EXPECT_TRUE(closedByGame(socket)) << "an idle connection outlived its deadline";
    closeAll(idle);
    EXPECT_EQ(askToShow(testName("idle")), "shown\n");
    EXPECT_EQ(shown, 1);
}

TEST(OneGame, KeepsListeningWhenOutOfDescriptors)
{
#ifdef __SANITIZE_ADDRESS__
    // Out of descriptors, UBSan's check of a virtual call cannot read the process's memory map and
    // reports every object as having no type: the plain build runs this case.
    GTEST_SKIP() << "the sanitizers need descriptors of their own";
#endif
    OneGame game(testName("emfile"));
    ASSERT_TRUE(game.listening());
    std::vector<int> held;
    held.reserve(4);
    for (int i = 0; i < 4; ++i)
        held.push_back(connectTo(testName("emfile")));
    // No descriptor left: the highest in use is the limit, and every free one below it is taken.
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    int highest = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        highest = std::max(highest, std::stoi(entry.path().filename().string()));
    rlimit lowered = limit;
    lowered.rlim_cur = rlim_t(highest) + 1;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    for (int spare = ::dup(0); spare >= 0; spare = ::dup(0))
        held.push_back(spare);
    pump(300);  // the queued connections cannot be taken in
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    closeAll(held);
    pump(300);
    EXPECT_EQ(askToShow(testName("emfile")), "shown\n");
}

TEST(OneGame, AFullQueueOfThisUsersGameStartsNoSecondGame)
{
    // The game's thread is held (nothing pumps) while connections fill its queue.
    OneGame first(testName("busy"));
    ASSERT_TRUE(first.listening());
    std::vector<int> queued;
    for (int socket = connectTo(testName("busy")); socket >= 0; socket = connectTo(testName("busy")))
        queued.push_back(socket);
    ASSERT_EQ(errno, EAGAIN);
    const OneGame second(testName("busy"));
    EXPECT_TRUE(second.anotherGameRuns());
    EXPECT_FALSE(second.listening());
    closeAll(queued);
}

TEST(OneGame, AnotherUsersFullListenerIsNotTakenForTheGame)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to run a program as another user";
    const QString name = testName("squat");
    int ready[2];
    int done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t squatter = ::fork();
    if (squatter == 0) {
        // Another user listens on the name and fills its own queue, until the test is done.
        ::close(done[1]);
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(1);
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray bytes = name.toUtf8();
        std::memcpy(address.sun_path + 1, bytes.constData(), bytes.size());
        const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + bytes.size());
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener, 0) != 0)
            ::_exit(1);
        for (int i = 0; i < 8; ++i) {
            const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            // Queued or refused alike: the game is to take in whatever reached its backlog.
            (void)::connect(socket, reinterpret_cast<sockaddr*>(&address), length);
        }
        char byte = 1;
        (void)::write(ready[1], &byte, 1);
        (void)::read(done[0], &byte, 1);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(done[0]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    const OneGame game(name);
    EXPECT_FALSE(game.anotherGameRuns());
    ::close(done[1]);
    ::close(ready[0]);
    int status = 0;
    ::waitpid(squatter, &status, 0);
}

} // namespace
