// SPDX-License-Identifier: GPL-3.0-or-later
// Starts a program and measures it from the outside, on the X server it draws on: the time from
// start until a top-level window of the given size is mapped, the CPU it then uses while
// standing still, and its peak memory. Prints one line: map_ms cpu_percent peak_kb.
#include "Arguments.h"

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The CPU time used so far, summed over the program's threads from their schedstat, in
// nanoseconds: the kernel's 10 ms ticks of /proc/PID/stat are too coarse for an idle program.
double cpuSeconds(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    double total = 0;
    std::error_code ignored;
    for (const auto& task : std::filesystem::directory_iterator(tasks, ignored)) {
        std::ifstream stat(task.path() / "schedstat");
        long long ns = 0;
        if (stat >> ns)
            total += double(ns) / 1e9;
    }
    return total;
}

long peakKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        long kb = -1;
        if (line.rfind("VmHWM:", 0) == 0 && std::istringstream(line.substr(6)) >> kb)
            return kb;
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: MapWatch WIDTH HEIGHT IDLE_SECONDS PROGRAM [ARGS...]\n");
        return 2;
    }
    const int width = bench::numberArgument<int>("MapWatch", "WIDTH", argv[1]);
    const int height = bench::numberArgument<int>("MapWatch", "HEIGHT", argv[2]);
    const double idleSeconds = bench::numberArgument<double>("MapWatch", "IDLE_SECONDS", argv[3]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "MapWatch: no X display\n");
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[4], argv + 4);
        _exit(127);
    }
    double mapMs = -1;
    while (mapMs < 0) {
        if (XPending(display) == 0) {
            if (waitpid(child, nullptr, WNOHANG) == child) {
                std::fprintf(stderr, "MapWatch: %s ended before mapping its window\n", argv[4]);
                return 1;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != MapNotify)
            continue;
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, event.xmap.window, &attributes) && attributes.width == width
            && attributes.height == height)
            mapMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    // Let start-up settle (MAPWATCH_SETTLE_MS, 300 ms unless set), then watch the program stand
    // still. A sound server's stream costs less for its first seconds than once it runs steadily.
    const char* settle = std::getenv("MAPWATCH_SETTLE_MS");
    const long asked = settle ? std::strtol(settle, nullptr, 10) : 0;
    const long settleMs = asked > 0 ? asked : 300;
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    const double cpuBefore = cpuSeconds(child);
    const auto idleStart = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(idleSeconds));
    const double cpuAfter = cpuSeconds(child);
    const double idleWall = std::chrono::duration<double>(Clock::now() - idleStart).count();
    const long peak = peakKb(child);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    std::printf("%.1f %.3f %ld\n", mapMs, 100.0 * (cpuAfter - cpuBefore) / idleWall, peak);
    return 0;
}
