// The scene runtime: it owns the loop. Every game handler is called from here, never from a
// platform callback; a backend (real windows and clock, or the headless replay with a virtual
// clock) only collects input into the runtime's queue, paints, and tells the time.
//
// How waits nest: a modal show runs its own loop until its scene is hidden or unloaded; a game
// pump (pumpEvents) runs what is due and returns. Quitting and handing over to the next scene
// are exceptions that unwind every nested wait back to run(), the one central loop, so the
// stack never grows with the scenes passed.
#pragma once

#include "runtime/Pictures.h"
#include "runtime/Scene.h"
#include "runtime/Scheduler.h"
#include "runtime/Trace.h"

#include <deque>
#include <utility>
#include <functional>
#include <limits>
#include <map>
#include <typeindex>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Audio;

namespace rt {

// Where an input event came from: a particular window, or (headless scripts) whichever window
// has input when the event is delivered.
struct InputSource {
    bool anyWindow = true;
    std::weak_ptr<Scene> window;

    static InputSource any() { return {}; }
    static InputSource from(Scene& scene) { return {false, scene.weak_from_this()}; }
};

constexpr double kNever = std::numeric_limits<double>::infinity();
// Timers tick at most this often: shorter intervals run at this rate, one step per tick.
constexpr double kTimerResolutionMs = 1000.0 / 64.0;

// Thrown to end the program or the run; caught only by Runtime::run().
struct ProgramEnd {
    int exitCode = 0;
};

// Thrown to hand over to the next scene; run() carries out `next` once the stack has unwound.
struct SceneChange {
    std::function<void()> next;
};

// What the runtime needs from a platform.
class Backend : public PictureSizes {
public:
    virtual ~Backend() = default;

    virtual double nowMs() = 0;
    // Blocks until input has been queued or the clock reaches deadlineMs (kNever: input only).
    virtual void waitForEvents(double deadlineMs) = 0;
    // A game's event pump: takes in pending input without waiting for new input, except that a
    // real backend sleeps until deadlineMs when nothing is pending, so wait loops never spin.
    virtual void pumpEvents(double deadlineMs) = 0;

    virtual int messageBox(const std::string& prompt, int flags, const std::optional<std::string>& title) = 0;
    virtual double random() = 0;  // in [0, 1)
    virtual void randomize() = 0;
    virtual float screenWidthTwips() = 0;
    virtual float screenHeightTwips() = 0;
    virtual std::string programFolder() = 0;
    virtual Audio& audio() = 0;

    // Window bookkeeping: the backend mirrors the scene model on screen.
    virtual void sceneShown(Scene&, bool /*modal*/) {}
    virtual void sceneUnloaded(Scene&) {}
    virtual void refresh() {}  // the model may have changed: repaint what is visible
    // The thread is about to be held: every visible window is exposed and shows the model now.
    virtual void present() {}

    // One line of the replay trace (the backend adds the time); the real game ignores it.
    virtual void trace(const std::string& /*line*/) {}
};

class Runtime {
public:
    explicit Runtime(Backend& backend);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The central loop: runs `start`, then every hand-over, until the program ends.
    int run(const std::function<void()>& start);

    // The game's modules (shared globals, sound cues): one instance per run, made on first use.
    template <class M> M& module()
    {
        const std::type_index key(typeid(M));
        auto found = m_modules.find(key);
        if (found == m_modules.end())
            found = m_modules.emplace(key, std::make_shared<M>(*this)).first;
        return *static_cast<M*>(found->second.get());
    }

    // Scenes by name: the first reference loads the scene.
    template <class S> S& scene()
    {
        if (Scene* s = findLoaded(S::kName))
            return static_cast<S&>(*s);
        auto fresh = std::make_shared<S>(*this);
        S& ref = *fresh;
        adopt(std::move(fresh));
        return ref;
    }
    Scene* findLoaded(const std::string& name) const;
    // The scene if it is loaded, else null; unlike scene<S>() it never loads one.
    template <class S> S* findLoaded() const { return dynamic_cast<S*>(findLoaded(S::kName)); }
    std::vector<Scene*> loadedScenes() const;
    std::vector<Scene*> visibleScenesBottomToTop() const;

    void show(Scene& scene);
    void showModal(Scene& scene);
    void unload(Scene& scene);

    // The window that has input: the topmost modal window that is shown, else the last shown window.
    Scene* inputWindow() const;

    [[noreturn]] void quit();
    // Ends the run without a word in the trace (a backend's end of input or time limit).
    [[noreturn]] void end(int exitCode);
    [[noreturn]] void handOver(std::function<void()> next);

    int msgBox(const std::string& prompt, int flags, const std::optional<std::string>& title = std::nullopt);
    void pumpEvents();
    // The one way to wait: pumps until `done` holds (true) or `owner`, when given, is unloaded
    // (false). `eachPass` runs after every pump. Quits and hand-overs unwind through it.
    bool spinUntil(const std::function<bool()>& done, const Scene* owner = nullptr,
                   const std::function<void()>& eachPass = {});
    // Called before something other than the runtime holds the thread (a waiting sound), so the
    // player sees the current picture for the whole hold.
    void holdThread();
    // How many waits (modal shows and pumps) are nested now, and the most there ever were.
    int waitDepth() const { return m_waitDepth; }
    int deepestWait() const { return m_deepestWait; }
    double rnd() { return m_backend.random(); }
    void randomize() { m_backend.randomize(); }
    float screenWidth() { return m_backend.screenWidthTwips(); }
    float screenHeight() { return m_backend.screenHeightTwips(); }
    std::string programFolder() { return m_backend.programFolder(); }
    // The program folder joined with a name that starts with a backslash ("\Passo").
    std::string programPath(const std::string& backslashName);
    Audio& audio() { return m_backend.audio(); }
    std::optional<PixelSize> pictureSize(const std::string& name) { return m_backend.pictureSize(name); }
    double nowMs() { return m_backend.nowMs(); }
    void trace(const std::string& line) { m_backend.trace(line); }

    // Input, queued by the backend and delivered by the dispatcher in order. Input goes to the
    // window that has input at delivery; input that came from any other window is dropped.
    void post(std::function<void()> event);
    bool hasPendingInput() const { return !m_queue.empty(); }
    void deliverKeyDown(const InputSource& source, int keyCode, int shift);
    void deliverKeyUp(const InputSource& source, int keyCode, int shift);
    void deliverMouseUp(const InputSource& source, int button, int shift, float x, float y);
    bool deliverPress(const InputSource& source, const std::string& buttonName);
    void deliverCloseRequest(const InputSource& source);
    bool deliverChoose(const InputSource& source, const std::string& itemText);

    // Replay dumps, as their fields (after the name): a name registered here ("Lingue",
    // "Runtime"), a scene, or one of its controls; nothing when there is no such thing.
    void registerDump(const std::string& name, std::function<std::string()> fields);
    // Every scene the game has: a dump of one that is not loaded prints loaded=0.
    void registerSceneNames(const std::vector<std::string>& names);
    std::optional<std::string> dumpRegistered(const std::string& name) const;
    std::optional<std::string> dumpScene(const std::string& sceneName) const;
    std::optional<std::string> dumpControl(const std::string& sceneName, const std::string& control, int index) const;

    // When the timers tick; each timer holds its entry.
    Scheduler& scheduler() { return m_scheduler; }

private:
    // Counts a nested wait for as long as it lasts.
    class WaitDepth {
    public:
        explicit WaitDepth(Runtime& runtime);
        ~WaitDepth();
        WaitDepth(const WaitDepth&) = delete;
        WaitDepth& operator=(const WaitDepth&) = delete;

    private:
        Runtime& m_runtime;
    };

    // Runs a handler of `scene`, keeping the scene alive until it returns.
    template <class F> void callHandler(Scene& scene, F&& handler)
    {
        auto keepAlive = scene.shared_from_this();
        handler();
    }

    void adopt(std::shared_ptr<Scene> scene);
    void place(Scene& scene);
    void makeVisible(Scene& scene);
    void waitAndDispatch();
    void dispatchReady();
    void runDueTimers();
    double nextTimerDue() const;
    void closeAll();
    Scene* acceptingInput(const InputSource& source) const;

    Backend& m_backend;
    std::map<std::type_index, std::shared_ptr<void>> m_modules;
    std::vector<std::shared_ptr<Scene>> m_scenes;  // loaded scenes, in load order
    std::vector<Scene*> m_shown;                   // visible scenes, bottom to top
    std::vector<Scene*> m_modal;                   // modal shows, outermost first
    Scheduler m_scheduler{[this] { return nowMs(); }};
    std::deque<std::function<void()>> m_queue;
    std::vector<std::pair<std::string, std::function<std::string()>>> m_dumps;
    std::vector<std::string> m_sceneNames;  // every scene the game has, loaded or not
    bool m_ending = false;
    int m_waitDepth = 0;
    int m_deepestWait = 0;
};

} // namespace rt
