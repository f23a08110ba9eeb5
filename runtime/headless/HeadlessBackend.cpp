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
    runtime.input().onCommand = [this](const InputEvent& command) { runCommand(command); };
    runtime.input().onMissed = [this](const InputEvent& event) { reportMissed(event); };
    for (const std::string& e : m_script.errors)
        error(e);
}

// Each line goes out at once, so a crash or a hang loses none of the trace before it.
void HeadlessBackend::trace(const std::string& line)
{
    if (m_writeFailed)
        return;
    m_out << std::llround(m_game.now()) << ' ' << line << '\n' << std::flush;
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
        m_real = std::max(m_real, limit());
        m_game.jump();
        trace(traceline::end());
        m_runtime->end(m_failed ? 1 : 0);
    }
    m_real = std::max(m_real, ms);
}

void HeadlessBackend::waitForEvents(double deadlineMs)
{
    const double nextInput = m_nextEvent < m_script.events.size() ? m_script.events[m_nextEvent].at : kNever;
    // Nothing will ever happen again: the run is over at its limit.
    advanceTo(std::min({deadlineMs, nextInput, limit() + 1}));
    m_game.afterWait(deadlineMs);
    postEventsUpTo(m_real);
}

void HeadlessBackend::pumpEvents(double)
{
    // Each pump naps a millisecond, so a waiting loop moves time on as a real one does; the nap
    // ends when it was to end.
    advanceTo(m_real + 1);
    m_game.afterWait(m_real);
    postEventsUpTo(m_real);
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
    advanceTo(firstStepReaching(m_real, std::min({deadlineMs, nextInput, pastLimit})));
    m_game.afterWait(m_real);
    postEventsUpTo(m_real);
}

void HeadlessBackend::postEventsUpTo(double ms)
{
    while (m_nextEvent < m_script.events.size() && m_script.events[m_nextEvent].at <= std::max(ms, m_real)) {
        const ScriptEvent& e = m_script.events[m_nextEvent++];
        if (e.kind != ScriptEvent::Kind::Wake) {
            post(e);
            continue;
        }
        // The recorded game came back from this wait late, and its clock jumped: so does this one
        // (the events up to the new time come in this same wait).
        advanceTo(e.toMs);
        m_game.wokeLate(e.at);
    }
}

void HeadlessBackend::post(const ScriptEvent& e)
{
    using Kind = InputEvent::Kind;
    InputRouter& in = m_runtime->input();
    const InputSource any = InputSource::any();
    switch (e.kind) {
    case ScriptEvent::Kind::Key:
        in.post(InputEvent::key(Kind::KeyDown, any, e.code, e.shift));
        in.post(InputEvent::key(Kind::KeyUp, any, e.code, e.shift));
        break;
    case ScriptEvent::Kind::Down: in.post(InputEvent::key(Kind::KeyDown, any, e.code, e.shift)); break;
    case ScriptEvent::Kind::Up: in.post(InputEvent::key(Kind::KeyUp, any, e.code, e.shift)); break;
    case ScriptEvent::Kind::Click: in.post(InputEvent::click(any, e.code, e.shift, e.x, e.y)); break;
    // Without a name, the window that has input; with one, that scene's window.
    case ScriptEvent::Kind::Close: in.post(InputEvent::named(Kind::Close, any, e.text)); break;
    case ScriptEvent::Kind::Answer:
        // No box was open at its time: it answers the next box to open.
        if (!m_usedAnswers.contains(m_nextEvent - 1))
            m_script.answers.push_back(e.code);
        break;
    case ScriptEvent::Kind::Press: in.post(InputEvent::named(Kind::Press, any, e.text)); break;
    case ScriptEvent::Kind::Choose: in.post(InputEvent::named(Kind::Choose, any, e.text)); break;
    case ScriptEvent::Kind::Wake: break;  // a move of the clock, made as it is reached
    case ScriptEvent::Kind::Dump:
    case ScriptEvent::Kind::Snap: {
        // The command runs in its turn among the input; its code is its place in the script.
        InputEvent command = InputEvent::named(Kind::Command, any, e.text);
        command.code = int(m_nextEvent - 1);
        in.post(std::move(command));
        break;
    }
    }
}

void HeadlessBackend::runCommand(const InputEvent& command)
{
    const ScriptEvent& e = m_script.events.at(std::size_t(command.code));
    if (e.kind == ScriptEvent::Kind::Snap) {
        snap(e.text);
        return;
    }
    const std::string fields = dumpByName(*m_runtime, e.text);
    if (fields.empty())
        error("nothing to dump called " + quoted(e.text));
    else
        trace(traceline::dump(fields));
}

void HeadlessBackend::reportMissed(const InputEvent& event)
{
    switch (event.kind) {
    case InputEvent::Kind::Press: error("no visible button " + quoted(event.text) + " in the window that has input"); break;
    case InputEvent::Kind::Choose: error("no item " + quoted(event.text) + " in the window that has input"); break;
    case InputEvent::Kind::Close: error("no loaded scene " + quoted(event.text) + " to close"); break;
    default: break;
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
            m_game.jump();
            return e.code;
        }
        break;
    }
    // The recorded session ended with the box open: the replay ends there as well.
    if (m_script.answers.empty() && m_script.endsInBox) {
        trace(traceline::end());
        m_runtime->end(m_failed ? 1 : 0);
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
void HeadlessBackend::randomize() { m_random.seed(unsigned(std::llround(m_game.now()))); }

void HeadlessBackend::TracingAudio::playEffect(const std::string& path, bool wait)
{
    m_backend.trace(traceline::sound(soundName(path), wait));
    if (!wait)
        return;
    std::deque<double>& holds = m_backend.m_script.holds;
    const double length = holds.empty() ? m_lengths.effectLengthMs(path) : holds.front();
    if (!holds.empty())
        holds.pop_front();
    const double until = m_backend.m_game.hold(length);
    // A recorded session cut while the cue sounded ends before what follows it; a script's own
    // end lets the story run on to its next wait.
    if (m_backend.m_script.cut)
        m_backend.advanceTo(until);
    else
        m_backend.m_real = until;
}

void HeadlessBackend::TracingAudio::setMusic(const std::string& path) { m_backend.trace(traceline::music(soundName(path))); }

void HeadlessBackend::TracingAudio::setMusicEnabled(bool on) { m_backend.trace(traceline::musicSwitched(on)); }

HeadlessBackend::~HeadlessBackend() = default;

void HeadlessBackend::picturesWanted(const std::set<std::string>& ahead, const std::set<std::string>& loaded)
{
    std::set<std::string> names = loaded;
    names.insert(ahead.begin(), ahead.end());
    std::map<std::string, double> since;
    for (const std::string& name : names) {
        double first = nowMs();
        if (m_picturesWantedSince)
            if (const auto earlier = m_picturesWantedSince->find(name); earlier != m_picturesWantedSince->end())
                first = earlier->second;
        since.emplace(name, first);
    }
    m_picturesWantedSince = std::move(since);
}

void HeadlessBackend::sceneShown(Scene& scene, bool)
{
    if (!m_picturesWantedSince)
        return;
    const double now = nowMs();
    for (const std::string& name : scene.pictures()) {
        const auto since = m_picturesWantedSince->find(name);
        if (since == m_picturesWantedSince->end() || since->second >= now) {
            m_shownWithPicturesNotAhead.push_back(scene.name());
            return;
        }
    }
}

std::optional<PixelSize> HeadlessBackend::pictureSize(const std::string& name) { return m_pictures->size(name); }

} // namespace rt
