// SPDX-License-Identifier: GPL-3.0-or-later
// The replay backend: virtual time, scripted input, the trace.
#include "runtime/headless/HeadlessBackend.h"

#include "runtime/headless/DumpName.h"

#include "runtime/qt/Pictures.h"
#include "runtime/qt/ScenePainter.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace rt {

namespace {

// Without an `end` line a run stops at quit, or here.
constexpr double kDefaultLimitMs = 1'800'000;
// A snapshot holds at most 4096 x 4096 pixels (64 MB while it is drawn): a 5K screen fits, and
// no script can make one snap cost gigabytes.
constexpr long long kMaxSnapPixels = 4096LL * 4096;

} // namespace

HeadlessBackend::HeadlessBackend(Script script, std::ostream& out, Audio& lengths, std::string programFolder)
    : m_script(std::move(script)), m_out(out), m_audio(*this, lengths), m_folder(std::move(programFolder)),
      m_pictures(std::make_unique<PictureStore>())
{
}

void HeadlessBackend::attach(Runtime& runtime)
{
    m_runtime = &runtime;
    for (const std::string& e : m_script.errors)
        error(e);
}

// Each line goes out at once, so a crash or a hang loses none of the trace before it.
void HeadlessBackend::trace(const std::string& line)
{
    if (m_writeFailed)
        return;
    m_out << std::llround(m_clock) << ' ' << line << '\n' << std::flush;
    if (!m_out) {
        m_writeFailed = true;
        m_writeError = errno;
    }
}

void HeadlessBackend::error(const std::string& text)
{
    trace(traceline::error(text));
    m_failed = true;
}

double HeadlessBackend::limit() const { return m_script.end.value_or(kDefaultLimitMs); }

void HeadlessBackend::advanceTo(double ms)
{
    // A trace that cannot be written ends the run at the next wait (a trace line may come from
    // anywhere, even from the runtime's own unwinding, so it cannot end the run itself).
    if (m_writeFailed)
        m_runtime->end(kWriteFailedStatus);
    if (ms > limit()) {
        m_clock = std::max(m_clock, limit());
        trace(traceline::end());
        m_runtime->end(m_failed ? 1 : 0);
    }
    m_clock = std::max(m_clock, ms);
}

void HeadlessBackend::waitForEvents(double deadlineMs)
{
    const double nextInput = m_nextEvent < m_script.events.size() ? m_script.events[m_nextEvent].at : kNever;
    // Nothing will ever happen again: the run is over at its limit.
    advanceTo(std::min({deadlineMs, nextInput, limit() + 1}));
    postEventsUpTo(m_clock);
}

void HeadlessBackend::pumpEvents(double)
{
    // Each pump takes a millisecond, so a waiting loop moves time on as a real one does.
    advanceTo(m_clock + 1);
    postEventsUpTo(m_clock);
}

// Adding 1 is exact while the sum stays in the binade of `clock`, so those steps are taken at
// once; only a step into the next binade, which may round, is taken alone.
double HeadlessBackend::firstStepReaching(double clock, double target)
{
    for (;;) {
        int exponent = 0;
        std::frexp(clock, &exponent);
        const double binadeEnd = std::ldexp(1.0, exponent);
        const double exactSteps = std::floor(std::min(binadeEnd, target) - clock) - 1;
        if (exactSteps >= 1)
            clock += exactSteps;
        clock += 1;
        if (clock >= target)
            return clock;
    }
}

void HeadlessBackend::pumpWaiting(double deadlineMs)
{
    // Until queued input, the script's next event, a due timer or the limit, the passes of a wait
    // loop change nothing: the clock goes at once where the 1 ms steps would first meet one.
    if (m_runtime->input().hasPendingInput()) {
        pumpEvents(deadlineMs);
        return;
    }
    const double nextInput = m_nextEvent < m_script.events.size() ? m_script.events[m_nextEvent].at : kNever;
    const double pastLimit = std::nextafter(limit(), kNever);
    advanceTo(firstStepReaching(m_clock, std::min({deadlineMs, nextInput, pastLimit})));
    postEventsUpTo(m_clock);
}

void HeadlessBackend::postEventsUpTo(double ms)
{
    while (m_nextEvent < m_script.events.size() && m_script.events[m_nextEvent].at <= ms)
        post(m_script.events[m_nextEvent++]);
}

void HeadlessBackend::post(const ScriptEvent& e)
{
    Runtime& rt = *m_runtime;
    InputRouter& in = rt.input();
    const InputSource any = InputSource::any();
    switch (e.kind) {
    case ScriptEvent::Kind::Key:
        in.post([&in, any, e] { in.deliverKeyDown(any, e.code, e.shift); });
        in.post([&in, any, e] { in.deliverKeyUp(any, e.code, e.shift); });
        break;
    case ScriptEvent::Kind::Down: in.post([&in, any, e] { in.deliverKeyDown(any, e.code, e.shift); }); break;
    case ScriptEvent::Kind::Up: in.post([&in, any, e] { in.deliverKeyUp(any, e.code, e.shift); }); break;
    case ScriptEvent::Kind::Click: in.post([&in, any, e] { in.deliverMouseUp(any, e.code, e.shift, e.x, e.y); }); break;
    case ScriptEvent::Kind::Close:
        in.post([this, &rt, &in, any, e] {
            if (e.text.empty())
                in.deliverCloseRequest(any);
            else if (Scene* scene = rt.scenes().findLoaded(e.text))
                in.deliverCloseRequest(InputSource::from(*scene));
            else
                error("no loaded scene " + quoted(e.text) + " to close");
        });
        break;
    case ScriptEvent::Kind::Answer:
        // No box was open at its time: it answers the next box to open.
        if (!m_usedAnswers.contains(m_nextEvent - 1))
            m_script.answers.push_back(e.code);
        break;
    case ScriptEvent::Kind::Press:
        in.post([this, &in, any, e] {
            if (!in.deliverPress(any, e.text))
                error("no visible button " + quoted(e.text) + " in the window that has input");
        });
        break;
    case ScriptEvent::Kind::Choose:
        in.post([this, &in, any, e] {
            if (!in.deliverChoose(any, e.text))
                error("no item " + quoted(e.text) + " in the window that has input");
        });
        break;
    case ScriptEvent::Kind::Dump:
        in.post([this, &rt, e] {
            const std::string fields = dumpByName(rt, e.text);
            if (fields.empty())
                error("nothing to dump called " + quoted(e.text));
            else
                trace(traceline::dump(fields));
        });
        break;
    case ScriptEvent::Kind::Snap:
        in.post([this, e] { snap(e.text); });
        break;
    }
}

// The PNG is made in memory and then written, so a failed write is the tool's own error line
// (with the system's reason), not a message from the PNG library.
void HeadlessBackend::snap(const std::string& file)
{
    const int width = m_script.screenWidthPx;
    const int height = m_script.screenHeightPx;
    if (static_cast<long long>(width) * height > kMaxSnapPixels) {
        error("cannot snap " + quoted(file) + ": a screen of " + std::to_string(width) + " x " + std::to_string(height)
              + " pixels is more than the " + std::to_string(kMaxSnapPixels) + " a snapshot may hold");
        return;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!renderScreen(*m_runtime, width, height, *m_pictures).save(&buffer, "PNG")) {
        error("cannot write " + quoted(file) + ": the picture could not be encoded");
        return;
    }
    errno = 0;
    std::FILE* out = std::fopen(file.c_str(), "wb");
    bool written = out && std::fwrite(png.constData(), 1, std::size_t(png.size()), out) == std::size_t(png.size());
    if (out)
        written = std::fclose(out) == 0 && written;
    if (written)
        trace(traceline::snap(file));
    else
        error("cannot write " + quoted(file) + (errno ? std::string(": ") + std::strerror(errno) : std::string()));
}

int HeadlessBackend::messageBox(const std::string& prompt, int flags, const std::optional<std::string>& title)
{
    // A timed answer still to come: the box stays open until its time.
    for (std::size_t i = m_nextEvent; i < m_script.events.size(); ++i) {
        const ScriptEvent& e = m_script.events[i];
        if (e.kind != ScriptEvent::Kind::Answer || m_usedAnswers.contains(i))
            continue;
        if (m_script.answers.empty()) {
            m_usedAnswers.insert(i);
            advanceTo(e.at);
            return e.code;
        }
        break;
    }
    if (m_script.answers.empty()) {
        trace(traceline::stall(flags, title, prompt));
        m_failed = true;
        m_runtime->end(1);
    }
    const int answer = m_script.answers.front();
    m_script.answers.pop_front();
    return answer;
}

double HeadlessBackend::random()
{
    if (!m_script.rolls.empty()) {
        const double r = m_script.rolls.front();
        m_script.rolls.pop_front();
        return r;
    }
    return std::uniform_real_distribution<double>(0.0, 1.0)(m_random);
}

// Seeded from the virtual clock, so a replay draws the same numbers every time.
void HeadlessBackend::randomize() { m_random.seed(unsigned(std::llround(m_clock))); }

void HeadlessBackend::TracingAudio::playEffect(const std::string& path, bool wait)
{
    m_backend.trace(traceline::sound(soundName(path), wait));
    if (wait)
        m_backend.m_clock += m_lengths.effectLengthMs(path);
}

void HeadlessBackend::TracingAudio::setMusic(const std::string& path) { m_backend.trace(traceline::music(soundName(path))); }

void HeadlessBackend::TracingAudio::setMusicEnabled(bool on) { m_backend.trace(traceline::musicSwitched(on)); }

HeadlessBackend::~HeadlessBackend() = default;

std::optional<PixelSize> HeadlessBackend::pictureSize(const std::string& name) { return m_pictures->size(name); }

} // namespace rt
