// SPDX-License-Identifier: GPL-3.0-or-later
// The runtime's loop: loading and unloading scenes, the waits, and each pass's dispatch of
// queued input and due timers.
#include "runtime/Runtime.h"

#include "runtime/Audio.h"
#include "runtime/Voice.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>

namespace rt {

namespace {

// Pops a modal show off the stack however its wait ends. A modal scene still shown when a
// quit or a hand-over unwinds its wait is unloaded, so no window outlives its wait.
class ModalGuard {
public:
    ModalGuard(std::vector<Scene*>& stack, Scene& scene, const bool& ending)
        : m_stack(stack), m_scene(scene), m_ending(ending)
    {
        m_stack.push_back(&scene);
    }
    ~ModalGuard()
    {
        m_stack.erase(std::remove(m_stack.begin(), m_stack.end(), &m_scene), m_stack.end());
        if (std::uncaught_exceptions() > m_exceptions && !m_ending && m_scene.loaded()) {
            // A quit or a hand-over is already unwinding: should the backend's window
            // bookkeeping throw as well, that must not end the program (a second exception in
            // flight terminates it), so it is dropped and the first goes on.
            try {
                m_scene.unload();
            } catch (...) {
            }
        }
    }
    ModalGuard(const ModalGuard&) = delete;
    ModalGuard& operator=(const ModalGuard&) = delete;

private:
    std::vector<Scene*>& m_stack;
    Scene& m_scene;
    const bool& m_ending;
    int m_exceptions = std::uncaught_exceptions();
};


} // namespace

Runtime::Runtime(Backend& backend) : m_backend(backend)
{
    m_backend.attach(*this);
    // How deep the waits nest, and which: a flood of input must leave this flat.
    m_input.m_muteKey = [this] { toggleMute(); };
    m_input.m_realNow = [this] { return realNowMs(); };
    m_dumps.add("Runtime", [this] { return " waits=" + m_waits.stack() + " deepest=" + std::to_string(m_waits.deepest()); });
}

Runtime::~Runtime() = default;

int Runtime::run(const std::function<void()>& start)
{
    std::function<void()> next = start;
    try {
        for (;;) {
            try {
                if (next) {
                    auto step = std::move(next);
                    next = nullptr;
                    step();
                }
                for (;;)
                    waitAndDispatch();
            } catch (SceneChange& change) {
                next = std::move(change.next);
            }
        }
    } catch (const ProgramEnd& end) {
        closeAll();
        return end.exitCode;
    }
}

void Runtime::adopt(std::shared_ptr<Scene> scene)
{
    Scene& s = *scene;
    m_scenes.m_loaded.push_back(std::move(scene));
    s.m_loaded = true;
    trace(traceline::load(s.name()));
    // The scene stays alive until its load handler returns, even if it unloads itself.
    auto keepAlive = s.shared_from_this();
    s.load();
}

void Runtime::wantPictures(const std::set<std::string>& ahead)
{
    std::set<std::string> loaded;
    for (const Scene* scene : m_scenes.loaded())
        loaded.merge(scene->pictures());
    m_backend.picturesWanted(ahead, loaded);
}

void Runtime::place(Scene& scene)
{
    if (scene.windowState == WindowState::Maximized) {
        scene.m_left = 0;
        scene.m_top = 0;
        return;
    }
    if (scene.m_placed)
        return;
    if (scene.startPosition == StartPosition::CenterScreen) {
        // Centred to the whole pixel, as the desktop places windows.
        const float px = kTwipsPerPixel;
        scene.m_left = std::floor((screenWidth() - scene.width()) / 2 / px) * px;
        scene.m_top = std::floor((screenHeight() - scene.height()) / 2 / px) * px;
    } else {
        scene.m_left = 0;
        scene.m_top = 0;
    }
    scene.m_placed = true;
}

void Runtime::show(Scene& scene)
{
    if (!scene.loaded())
        return;  // unloaded by its own load handler: nothing to show
    if (scene.m_visible)
        return;
    makeVisible(scene);
    m_backend.sceneShown(scene, false);
}

void Runtime::makeVisible(Scene& scene)
{
    place(scene);
    scene.m_visible = true;
    m_scenes.m_shown.push_back(&scene);
    trace(traceline::show(scene.name()));
    if (const std::string line = scene.shownTrace(); !line.empty())
        trace(line);
    scene.shown();
}

void Runtime::showModal(Scene& scene)
{
    if (!scene.loaded())
        return;
    auto keepAlive = scene.shared_from_this();
    const Waits::Guard wait(m_waits, scene.name());
    ModalGuard guard(m_scenes.m_modal, scene, m_ending);
    if (!scene.m_visible)
        makeVisible(scene);
    m_backend.sceneShown(scene, true);
    while (scene.loaded() && scene.visible())
        waitAndDispatch();
}

void Runtime::unload(Scene& scene)
{
    if (!scene.loaded())
        return;
    auto keepAlive = scene.shared_from_this();
    scene.m_loaded = false;
    scene.m_visible = false;
    auto& shown = m_scenes.m_shown;
    shown.erase(std::remove(shown.begin(), shown.end(), &scene), shown.end());
    trace(traceline::unload(scene.name()));
    m_backend.sceneUnloaded(scene);
    // The object itself lives on while one of its handlers is still on the stack.
    auto& loaded = m_scenes.m_loaded;
    loaded.erase(std::remove(loaded.begin(), loaded.end(), keepAlive), loaded.end());
}

void Runtime::quit()
{
    trace(traceline::quit());
    end(0);
}

void Runtime::end(int exitCode)
{
    m_ending = true;
    throw ProgramEnd{exitCode};
}

void Runtime::handOver(std::function<void()> next) { throw SceneChange{std::move(next)}; }

int Runtime::msgBox(const std::string& prompt, int flags, const std::optional<std::string>& title)
{
    m_backend.present();
    int answer = 0;
    {
        const Waits::Guard wait(m_waits, "MsgBox");
        const InputRouter::PlatformWindow box(m_input);
        if (m_observer)
            m_observer->boxOpened();
        answer = m_backend.messageBox(prompt, flags, title);
    }
    trace(traceline::msgBox(flags, title, prompt, answer));
    if (m_observer)
        m_observer->boxAnswered(answer);
    return answer;
}

void Runtime::setMuted(bool muted)
{
    m_muted = muted;
    audio().setMuted(muted);
    if (muted && m_voice)
        m_voice->stop();
}

void Runtime::toggleMute()
{
    setMuted(!m_muted);
    trace(traceline::mute(m_muted));
}

void Runtime::speak(const std::string& text, const std::string& language) { speak({{text, language}}); }

void Runtime::speak(const std::vector<SpokenPart>& parts)
{
    if (!m_voice || parts.empty())
        return;
    // The trace has the line as one text, in the language it starts in.
    std::string text = parts.front().text;
    for (auto part = parts.begin() + 1; part != parts.end(); ++part)
        text += " " + part->text;
    trace(traceline::speak(parts.front().language, text));
    if (!m_muted)
        m_voice->say(parts);
}

double Runtime::rnd()
{
    const double value = m_backend.random();
    if (m_observer)
        m_observer->randomDrawn(value);
    return value;
}

std::string Runtime::programPath(const std::string& backslashName)
{
    std::string name = backslashName;
    if (!name.empty() && (name.front() == '\\' || name.front() == '/'))
        name.erase(0, 1);
    return programFolder() + "/" + name;
}

bool Runtime::spinUntil(const std::string& label, const std::function<bool()>& done, const Scene* owner,
                        const std::function<void()>& eachPass)
{
    const Waits::Guard wait(m_waits, label);
    // The first pass always takes its step: `eachPass` has not yet seen the state the waiting
    // code left. A later pass with nothing to do is like the one before it.
    bool first = true;
    while (!done()) {
        if (owner && !owner->loaded())
            return false;
        pump(m_scheduler.nextDue(), !first);
        first = false;
        if (eachPass)
            eachPass();
    }
    return true;
}

void Runtime::hold(const std::string& label, const std::function<void()>& holding)
{
    m_backend.present();
    const Waits::Guard wait(m_waits, label);
    holding();
    if (m_observer)
        m_observer->heldUntil(nowMs());
}

void Runtime::drawThenHold(const std::function<void()>& holding)
{
    {
        const Waits::Guard wait(m_waits, "Draw");
        // One pass of a millisecond, as in a replay: the hold must not wait for the next tick.
        pump(std::min(m_scheduler.nextDue(), nowMs() + 1));
    }
    if (holding)
        holding();
}

void Runtime::pump(double deadlineMs, bool waitLoop)
{
    m_backend.present();
    if (waitLoop)
        m_backend.pumpWaiting(deadlineMs);
    else
        m_backend.pumpEvents(deadlineMs);
    dispatchReady();
}

void Runtime::waitAndDispatch()
{
    if (!m_input.hasPendingInput())
        m_backend.waitForEvents(m_scheduler.nextDue());
    dispatchReady();
}

void Runtime::dispatchReady()
{
    if (m_observer)
        m_observer->passed(nowMs());
    // Input first, one event at a time: a handler may pump and take the next ones itself.
    m_input.deliverQueued();
    m_scheduler.runDue();
    m_backend.refresh();
}

void Runtime::closeAll()
{
    m_scenes.m_shown.clear();
    m_scenes.m_modal.clear();
    for (auto& s : m_scenes.m_loaded) {
        s->m_loaded = false;
        s->m_visible = false;
        m_backend.sceneUnloaded(*s);
    }
    m_scenes.m_loaded.clear();
    m_input.clear();
}

} // namespace rt
