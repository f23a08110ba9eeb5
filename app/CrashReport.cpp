// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CrashReport.h"

#include <csignal>
#include <cstring>

#include <execinfo.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TOBI_SANITIZER_REPORTS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TOBI_SANITIZER_REPORTS 1
#endif
#endif

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kDeepestFrames = 64;

void writeText(const char* text) { (void)!write(STDERR_FILENO, text, std::strlen(text)); }

const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "a fatal signal";
    }
}

// Only what is safe in a signal handler: write, backtrace (loaded beforehand), then the signal
// again with its default action.
void onFatalSignal(int signal)
{
    writeText("tobi-game: crashed (");
    writeText(signalName(signal));
    writeText("); the stack, as binary(+offset) for addr2line -e binary offset:\n");
    void* frames[kDeepestFrames];
    backtrace_symbols_fd(frames, backtrace(frames, kDeepestFrames), STDERR_FILENO);
    std::signal(signal, SIG_DFL);
    raise(signal);
}

} // namespace

void reportCrashes()
{
#ifndef TOBI_SANITIZER_REPORTS
    // backtrace loads its unwinder on first use, which may allocate: done now, not in the handler.
    void* frame = nullptr;
    (void)backtrace(&frame, 1);
    for (const int signal : kFatalSignals)
        std::signal(signal, onFatalSignal);
#endif
}
