// SPDX-License-Identifier: GPL-3.0-or-later
// Input to screen, measured from outside the game: sends a key or a click through XTEST and polls
// a region of the window it should change until a pixel differs, on a monotonic clock. Prints one
// line per input: the latency in milliseconds, or "timeout" when nothing changed within a second,
// then the wall clock (milliseconds since the epoch) it was sent at, to find it in a recording.
// With --recording, a third figure: the milliseconds until the game's recording (written as the
// game takes each input) gained the input's line, on the same clock, or "timeout".
//
//   tobi-input-probe [--recording FILE] key   WINDOW X Y W H KEYSYM COUNT SPACING_MS
//   tobi-input-probe [--recording FILE] click WINDOW X Y W H COUNT SETTLE_MS AX AY BX BY
//
// WINDOW is an X window id; X Y W H the watched region and AX AY, BX BY the click points, in
// pixels of that window. Keys are pressed and released together, one every SPACING_MS. Clicks go
// to A and B in turn; after each change the probe waits until the region has stood still for
// SETTLE_MS (a walk ending) before the next one, so every input starts from a still picture.
#include "Arguments.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kTimeout = std::chrono::milliseconds(1000);
constexpr auto kPoll = std::chrono::microseconds(250);
constexpr auto kStillTimeout = std::chrono::seconds(8);

bool g_xError = false;
int onXError(Display*, XErrorEvent*)
{
    g_xError = true;
    return 0;
}

struct Watched {
    Window window;
    int x, y, w, h;
};

// The region's pixels as the server sends them, or an empty vector when the window is gone or
// unmapped.
std::vector<char> grab(Display* d, const Watched& r)
{
    g_xError = false;
    XImage* image = XGetImage(d, r.window, r.x, r.y, unsigned(r.w), unsigned(r.h), AllPlanes, ZPixmap);
    if (!image || g_xError) {
        if (image)
            XDestroyImage(image);
        return {};
    }
    std::vector<char> pixels(image->data, image->data + std::size_t(image->bytes_per_line) * std::size_t(image->height));
    XDestroyImage(image);
    return pixels;
}

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// The game's recording, watched for the lines of one kind of input ("click", "down").
class RecordingWatch {
public:
    RecordingWatch(std::string path, std::string verb) : m_path(std::move(path)), m_verb(std::move(verb)) {}
    bool active() const { return !m_path.empty(); }
    // How many lines of the kind the recording holds now; read again only when its size changed
    // (the recorder rewrites its closing line in place, so the file grows only by new lines).
    int count()
    {
        struct stat st{};
        if (::stat(m_path.c_str(), &st) != 0 || st.st_size == m_size)
            return m_count;
        m_size = st.st_size;
        std::ifstream in(m_path);
        std::string line, at, time, verb;
        int n = 0;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            if (words >> at >> time >> verb && at == "at" && verb == m_verb)
                ++n;
        }
        m_count = n;
        return n;
    }

private:
    std::string m_path, m_verb;
    off_t m_size = -1;
    int m_count = 0;
};

struct Latencies {
    double screen = -1;  // until the region changed
    double game = -1;    // until the recording gained a line of the input's kind
};

// Polls until the region differs from `before` and, when watched, the recording holds more than
// `recorded` lines of the input's kind; each latency from `sent`, or -1 after the timeout.
Latencies waitForChange(Display* d, const Watched& r, const std::vector<char>& before, Clock::time_point sent,
                        RecordingWatch& recording, int recorded)
{
    Latencies out;
    while (Clock::now() - sent < kTimeout) {
        if (out.game < 0 && recording.active() && recording.count() > recorded)
            out.game = msSince(sent);
        if (out.screen < 0) {
            const std::vector<char> now = grab(d, r);
            if (now.empty()) {
                std::fprintf(stderr, "tobi-input-probe: the window is gone\n");
                std::exit(1);
            }
            if (now != before)
                out.screen = msSince(sent);
        }
        if (out.screen >= 0 && (out.game >= 0 || !recording.active()))
            break;
        std::this_thread::sleep_for(kPoll);
    }
    return out;
}

// Waits until the region has not changed for `settle`; false when it never stands still.
bool waitForStill(Display* d, const Watched& r, std::chrono::milliseconds settle)
{
    const auto start = Clock::now();
    std::vector<char> last = grab(d, r);
    auto lastChange = Clock::now();
    while (Clock::now() - start < kStillTimeout) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::vector<char> now = grab(d, r);
        if (now != last) {
            last = std::move(now);
            lastChange = Clock::now();
        } else if (Clock::now() - lastChange >= settle) {
            return true;
        }
    }
    return false;
}

double wallMs() { return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count(); }

std::string figure(double ms)
{
    if (ms < 0)
        return "timeout";
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", ms);
    return text;
}

void report(const Latencies& ms, double sentWallMs, bool withGame)
{
    std::printf("%s %.3f%s%s\n", figure(ms.screen).c_str(), sentWallMs, withGame ? " " : "",
                withGame ? figure(ms.game).c_str() : "");
    std::fflush(stdout);
}

int intArgument(const char* what, const char* text)
{
    return bench::numberArgument<int>("tobi-input-probe", what, text);
}

int usage()
{
    std::fprintf(stderr, "usage: tobi-input-probe [--recording FILE] key WINDOW X Y W H KEYSYM COUNT SPACING_MS\n"
                         "       tobi-input-probe [--recording FILE] click WINDOW X Y W H COUNT SETTLE_MS AX AY BX BY\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string recordingPath;
    if (argc > 2 && std::strcmp(argv[1], "--recording") == 0) {
        recordingPath = argv[2];
        argc -= 2;
        argv += 2;
    }
    if (argc < 3)
        return usage();
    const std::string mode = argv[1];
    RecordingWatch recording(recordingPath, mode == "key" ? "down" : "click");
    if ((mode == "key" && argc != 10) || (mode == "click" && argc != 13) || (mode != "key" && mode != "click"))
        return usage();
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "tobi-input-probe: no X display\n");
        return 2;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "tobi-input-probe: the X server has no XTEST\n");
        return 2;
    }
    XSetErrorHandler(onXError);
    const Watched region{Window(std::strtoul(argv[2], nullptr, 0)), intArgument("X", argv[3]),
                         intArgument("Y", argv[4]), intArgument("W", argv[5]), intArgument("H", argv[6])};
    if (grab(d, region).empty()) {
        std::fprintf(stderr, "tobi-input-probe: cannot read %dx%d+%d+%d of window %s\n", region.w, region.h, region.x,
                     region.y, argv[2]);
        return 1;
    }

    if (mode == "key") {
        const KeySym sym = XStringToKeysym(argv[7]);
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
        if (code == 0) {
            std::fprintf(stderr, "tobi-input-probe: no key for %s\n", argv[7]);
            return 2;
        }
        const int count = intArgument("COUNT", argv[8]);
        const auto spacing = std::chrono::milliseconds(intArgument("SPACING_MS", argv[9]));
        for (int i = 0; i < count; ++i) {
            const std::vector<char> before = grab(d, region);
            if (before.empty())
                return 1;
            const int recorded = recording.count();
            const auto sent = Clock::now();
            const double sentWall = wallMs();
            XTestFakeKeyEvent(d, code, True, CurrentTime);
            XTestFakeKeyEvent(d, code, False, CurrentTime);
            XFlush(d);
            report(waitForChange(d, region, before, sent, recording, recorded), sentWall, recording.active());
            std::this_thread::sleep_until(sent + spacing);
        }
    } else {
        const int count = intArgument("COUNT", argv[7]);
        const auto settle = std::chrono::milliseconds(intArgument("SETTLE_MS", argv[8]));
        const int points[2][2] = {{intArgument("AX", argv[9]), intArgument("AY", argv[10])},
                                  {intArgument("BX", argv[11]), intArgument("BY", argv[12])}};
        for (int i = 0; i < count; ++i) {
            if (!waitForStill(d, region, settle)) {
                std::fprintf(stderr, "tobi-input-probe: the region never stood still\n");
                return 1;
            }
            int rootX = 0, rootY = 0;
            Window child = 0;
            XTranslateCoordinates(d, region.window, DefaultRootWindow(d), points[i % 2][0], points[i % 2][1], &rootX,
                                  &rootY, &child);
            XTestFakeMotionEvent(d, -1, rootX, rootY, CurrentTime);
            XSync(d, False);
            const std::vector<char> before = grab(d, region);
            if (before.empty())
                return 1;
            const int recorded = recording.count();
            const auto sent = Clock::now();
            const double sentWall = wallMs();
            XTestFakeButtonEvent(d, 1, True, CurrentTime);
            XTestFakeButtonEvent(d, 1, False, CurrentTime);
            XFlush(d);
            report(waitForChange(d, region, before, sent, recording, recorded), sentWall, recording.active());
        }
    }
    XCloseDisplay(d);
    return 0;
}
