// The runtime's loop: loading and unloading scenes, modal waits, the timer scheduler and the
// dispatch of queued input to the window that has input.
#include "runtime/Runtime.h"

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
    // How deep the waits nest: a flood of input must leave this flat.
    registerDump("Runtime", [this] {
        return " waits=" + std::to_string(m_waitDepth) + " deepest=" + std::to_string(m_deepestWait);
    });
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

Scene* Runtime::findLoaded(const std::string& name) const
{
    for (const auto& s : m_scenes)
        if (s->name() == name)
            return s.get();
    return nullptr;
}

std::vector<Scene*> Runtime::loadedScenes() const
{
    std::vector<Scene*> out;
    for (const auto& s : m_scenes)
        out.push_back(s.get());
    return out;
}

std::vector<Scene*> Runtime::visibleScenesBottomToTop() const { return m_shown; }

void Runtime::adopt(std::shared_ptr<Scene> scene)
{
    Scene& s = *scene;
    m_scenes.push_back(std::move(scene));
    s.m_loaded = true;
    trace(traceline::load(s.name()));
    callHandler(s, [&] { s.load(); });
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
    m_shown.push_back(&scene);
    trace(traceline::show(scene.name()));
    if (const std::string line = scene.shownTrace(); !line.empty())
        trace(line);
}

void Runtime::showModal(Scene& scene)
{
    if (!scene.loaded())
        return;
    auto keepAlive = scene.shared_from_this();
    ModalGuard guard(m_modal, scene, m_ending);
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
    m_shown.erase(std::remove(m_shown.begin(), m_shown.end(), &scene), m_shown.end());
    trace(traceline::unload(scene.name()));
    m_backend.sceneUnloaded(scene);
    // The object itself lives on while one of its handlers is still on the stack.
    m_scenes.erase(std::remove(m_scenes.begin(), m_scenes.end(), keepAlive), m_scenes.end());
}

Scene* Runtime::inputWindow() const
{
    for (auto it = m_modal.rbegin(); it != m_modal.rend(); ++it)
        if ((*it)->visible())
            return *it;
    for (auto it = m_shown.rbegin(); it != m_shown.rend(); ++it)
        if ((*it)->takesInput)
            return *it;
    return nullptr;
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
    const int answer = m_backend.messageBox(prompt, flags, title);
    trace(traceline::msgBox(flags, title, prompt, answer));
    return answer;
}

void Runtime::pumpEvents()
{
    const WaitDepth depth(*this);
    m_backend.present();
    m_backend.pumpEvents(nextTimerDue());
    dispatchReady();
}

std::string Runtime::programPath(const std::string& backslashName)
{
    std::string name = backslashName;
    if (!name.empty() && (name.front() == '\\' || name.front() == '/'))
        name.erase(0, 1);
    return programFolder() + "/" + name;
}

bool Runtime::spinUntil(const std::function<bool()>& done, const Scene* owner, const std::function<void()>& eachPass)
{
    while (!done()) {
        if (owner && !owner->loaded())
            return false;
        pumpEvents();
        if (eachPass)
            eachPass();
    }
    return true;
}

void Runtime::holdThread() { m_backend.present(); }

Runtime::WaitDepth::WaitDepth(Runtime& runtime) : m_runtime(runtime)
{
    m_runtime.m_waitDepth++;
    m_runtime.m_deepestWait = std::max(m_runtime.m_deepestWait, m_runtime.m_waitDepth);
}

Runtime::WaitDepth::~WaitDepth() { m_runtime.m_waitDepth--; }

void Runtime::post(std::function<void()> event) { m_queue.push_back(std::move(event)); }

void Runtime::waitAndDispatch()
{
    const WaitDepth depth(*this);
    if (m_queue.empty())
        m_backend.waitForEvents(nextTimerDue());
    dispatchReady();
}

void Runtime::dispatchReady()
{
    // Input first, one event at a time: a handler may pump and take the next ones itself.
    while (!m_queue.empty()) {
        auto event = std::move(m_queue.front());
        m_queue.pop_front();
        event();
    }
    runDueTimers();
    m_backend.refresh();
}

double Runtime::nextTimerDue() const { return m_scheduler.nextDue(); }

void Runtime::runDueTimers() { m_scheduler.runDue(); }

void Runtime::closeAll()
{
    m_shown.clear();
    m_modal.clear();
    for (auto& s : m_scenes) {
        s->m_loaded = false;
        s->m_visible = false;
        m_backend.sceneUnloaded(*s);
    }
    m_scenes.clear();
    m_queue.clear();
}

Scene* Runtime::acceptingInput(const InputSource& source) const
{
    Scene* target = inputWindow();
    if (!target)
        return nullptr;
    if (!source.anyWindow && source.window.lock().get() != target)
        return nullptr;
    return target;
}

void Runtime::deliverKeyDown(const InputSource& source, int keyCode, int shift)
{
    Scene* target = acceptingInput(source);
    if (!target)
        return;
    // Tab and Shift+Tab move the keyboard between a window's buttons and lists.
    if (keyCode == kKeyTab && (shift & ~kShift) == 0 && target->moveKeyboard(shift & kShift ? -1 : 1))
        return;
    callHandler(*target, [&] {
        Control* focus = target->keyboardControl();
        if (target->keyPreview || !focus)
            target->keyDown(keyCode, shift);
        if (focus && target->loaded())
            focus->keyDown(keyCode, shift);
    });
}

void Runtime::deliverKeyUp(const InputSource& source, int keyCode, int shift)
{
    Scene* target = acceptingInput(source);
    if (!target)
        return;
    if (target->keyPreview || !target->keyboardControl())
        callHandler(*target, [&] { target->keyUp(keyCode, shift); });
}

void Runtime::deliverMouseUp(const InputSource& source, int button, int shift, float x, float y)
{
    // The one hit test, for real windows and replays alike: the control under the point takes
    // the click in its own way, else the scene's surface does.
    Scene* target = acceptingInput(source);
    if (!target || x < 0 || y < 0 || x >= target->clientWidth || y >= target->clientHeight)
        return;
    if (Control* hit = target->controlAt(x, y)) {
        const Rect area = hit->visibleArea();
        callHandler(*target, [&] { hit->mouseUp(button, shift, x - area.left, y - area.top); });
        return;
    }
    callHandler(*target, [&] { target->mouseUp(button, shift, x, y); });
}

void Runtime::deliverCloseRequest(const InputSource& source)
{
    // A close request is not input to the window that has input: it goes to the window it came
    // from, which decides what closing means for it (a question, a cancel, or nothing).
    Scene* scene = source.anyWindow ? inputWindow() : source.window.lock().get();
    if (scene && scene->loaded() && scene->visible())
        callHandler(*scene, [&] { scene->closeRequested(); });
}

bool Runtime::deliverPress(const InputSource& source, const std::string& buttonName)
{
    Scene* target = acceptingInput(source);
    if (!target)
        return false;
    for (Control* c : target->controls()) {
        if (auto* button = c->as<Button>(); button && button->visible && button->id().text() == buttonName) {
            callHandler(*target, [&] { button->press(); });
            return true;
        }
    }
    return false;
}

bool Runtime::deliverChoose(const InputSource& source, const std::string& itemText)
{
    Scene* target = acceptingInput(source);
    if (!target)
        return false;
    for (Control* c : target->controls()) {
        auto* list = c->as<ChoiceList>();
        if (!list || !list->visible)
            continue;
        if (std::find(list->items.begin(), list->items.end(), itemText) == list->items.end())
            continue;
        callHandler(*target, [&] { list->choose(itemText); });
        return true;
    }
    return false;
}

void Runtime::registerDump(const std::string& name, std::function<std::string()> fields)
{
    m_dumps.emplace_back(name, std::move(fields));
}

void Runtime::registerSceneNames(const std::vector<std::string>& names)
{
    m_sceneNames.insert(m_sceneNames.end(), names.begin(), names.end());
}

std::optional<std::string> Runtime::dumpRegistered(const std::string& name) const
{
    for (const auto& [registered, fields] : m_dumps)
        if (registered == name)
            return fields();
    return std::nullopt;
}

std::optional<std::string> Runtime::dumpScene(const std::string& sceneName) const
{
    if (const Scene* scene = findLoaded(sceneName))
        return traceline::sceneFields(scene->visible(), scene->left(), scene->top(), scene->width(), scene->height(),
                                      scene->caption);
    if (std::find(m_sceneNames.begin(), m_sceneNames.end(), sceneName) != m_sceneNames.end())
        return traceline::notLoaded();
    return std::nullopt;
}

std::optional<std::string> Runtime::dumpControl(const std::string& sceneName, const std::string& control, int index) const
{
    const Scene* scene = findLoaded(sceneName);
    if (!scene)
        return dumpScene(sceneName);  // a scene the game has, not loaded: loaded=0
    if (const Control* found = scene->findControl(control, index))
        return found->dumpFields();
    return std::nullopt;
}

} // namespace rt
