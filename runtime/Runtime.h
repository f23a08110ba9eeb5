// SPDX-License-Identifier: GPL-3.0-or-later
// The scene runtime: it owns the loop. Every game handler is called from here, never from a
// platform callback; a backend (real windows and clock, or the headless replay with a virtual
// clock) only collects input into the runtime's queue, paints, and tells the time.
//
// Its parts, each in its own file: the scene registry (what is loaded and shown, and which
// window has input), the input router (the queue and the delivery of input), the scheduler
// (when timers tick), the waits (every nested wait, by label) and the dumps a replay can print.
//
// How waits nest: every wait holds a labelled guard (Waits) for as long as it lasts; a modal
// show runs its own loop until its scene is hidden or unloaded, and spinUntil pumps until its
// condition holds. Quitting and handing over to the next scene are exceptions that unwind every
// nested wait back to run(), the one central loop, so the stack never grows with the scenes passed.
#pragma once

#include "runtime/Dumps.h"
#include "runtime/GameClock.h"
#include "runtime/InputRouter.h"
#include "runtime/Pictures.h"
#include "runtime/Scene.h"
#include "runtime/SceneRegistry.h"
#include "runtime/Scheduler.h"
#include "runtime/Trace.h"
#include "runtime/Voice.h"
#include "runtime/Waits.h"

#include <utility>
#include <functional>
#include <limits>
#include <map>
#include <typeindex>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class Audio;
class Voice;

namespace rt {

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

    // The game's time (see GameClock), kept on the backend's real clock.
    virtual GameClock& clock() = 0;
    double nowMs() { return clock().now(); }
    // Blocks until input has been queued or the clock reaches deadlineMs (kNever: input only).
    virtual void waitForEvents(double deadlineMs) = 0;
    // A game's event pump: takes in pending input without waiting for new input, except that a
    // real backend sleeps until deadlineMs when nothing is pending, so wait loops never spin.
    virtual void pumpEvents(double deadlineMs) = 0;
    // One pass of a wait loop (spinUntil), as pumpEvents. Its condition reads the game's state,
    // never the clock, so until input or a timer is due every pass is alike: a virtual clock may
    // go straight to the first pass at which something can happen.
    virtual void pumpWaiting(double deadlineMs) { pumpEvents(deadlineMs); }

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
    // The pictures the game may draw until the next scene change: those of the scenes ahead, which
    // a backend that decodes pictures gets ready now, and those of the scenes loaded, which it
    // decodes as they are drawn. It may let go of every other.
    virtual void picturesWanted(const std::set<std::string>& /*ahead*/, const std::set<std::string>& /*loaded*/) {}
    virtual void refresh() {}  // the model may have changed: repaint what is visible
    // The thread is about to be held: every visible window is exposed and shows the model now.
    virtual void present() {}

    // One line of the replay trace (the backend adds the time); the real game ignores it.
    virtual void trace(const std::string& /*line*/) {}

protected:
    friend class Runtime;
    // Called once by the runtime that this backend serves, when the runtime is made.
    virtual void attach(Runtime& runtime) = 0;
};

class Runtime {
public:
    // Attaches itself to the backend: making the runtime is all it takes to put the two together.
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
        if (Scene* s = m_scenes.findLoaded(S::kName))
            return static_cast<S&>(*s);
        auto fresh = std::make_shared<S>(*this);
        S& ref = *fresh;
        adopt(std::move(fresh));
        return ref;
    }
    // The scene if it is loaded, else null; unlike scene<S>() it never loads one.
    template <class S> S* findLoaded() const { return dynamic_cast<S*>(m_scenes.findLoaded(S::kName)); }

    // The scenes that may show next, besides those loaded now: the backend gets their pictures
    // ready while the current scene plays, and may let go of those of every other scene. Each is
    // made only to read its layout, never loaded.
    template <class... Ahead> void picturesAhead()
    {
        std::set<std::string> ahead;
        (ahead.merge(std::make_unique<Ahead>(*this)->pictures()), ...);
        wantPictures(ahead);
    }

    void show(Scene& scene);
    void showModal(Scene& scene);
    void unload(Scene& scene);

    [[noreturn]] void quit();
    // Ends the run without a word in the trace (a backend's end of input or time limit).
    [[noreturn]] void end(int exitCode);
    [[noreturn]] void handOver(std::function<void()> next);

    int msgBox(const std::string& prompt, int flags, const std::optional<std::string>& title = std::nullopt);
    // The one way to wait: pumps until `done` holds (true) or `owner`, when given, is unloaded
    // (false), counted under `label` among the waits. `eachPass` runs after every pump. Quits and
    // hand-overs unwind through it. `done` and `eachPass` read the game's state, not the clock,
    // and `eachPass` run twice with nothing in between does nothing more: a replay's clock skips
    // the passes, after the first, in which nothing can change.
    bool spinUntil(const std::string& label, const std::function<bool()>& done, const Scene* owner = nullptr,
                   const std::function<void()>& eachPass = {});
    // Something other than the runtime holds the thread (a waiting sound cue): every window shows
    // the current picture first, and the hold is counted under `label` among the waits.
    void hold(const std::string& label, const std::function<void()>& holding);
    // Draw, then hold: lets what is due run once (the change just made is drawn, a due tick
    // ticks), then runs `holding`, which holds the thread (a waiting sound cue).
    void drawThenHold(const std::function<void()>& holding);
    double rnd();
    void randomize() { m_backend.randomize(); }
    float screenWidth() { return m_backend.screenWidthTwips(); }
    float screenHeight() { return m_backend.screenHeightTwips(); }
    std::string programFolder() { return m_backend.programFolder(); }
    // The program folder joined with a name that starts with a backslash ("\Passo").
    std::string programPath(const std::string& backslashName);
    Audio& audio() { return m_backend.audio(); }
    std::optional<PixelSize> pictureSize(const std::string& name) { return m_backend.pictureSize(name); }
    double nowMs() { return m_backend.nowMs(); }
    double realNowMs() { return m_backend.clock().realNow(); }
    void trace(const std::string& line) { m_backend.trace(line); }

    // All sound off or on: effects and music play on unheard, so muting changes no timing.
    // Ctrl+M toggles it (and says so in the trace); setMuted sets it at start without a line.
    void setMuted(bool muted);
    void toggleMute();
    bool muted() const { return m_muted; }

    // Self-voicing: with a voice set, speak() writes a `speak` line in the trace and has the
    // voice read the text (unless the sound is muted); without one (null, the default) it does
    // nothing at all. Speaking returns at once: it never changes the story's timing.
    void setVoice(Voice* voice) { m_voice = voice; }
    bool speaking() const { return m_voice != nullptr; }
    void speak(const std::string& text, const std::string& language);
    // A line whose parts are read each in its own language; the trace has it as one line.
    void speak(const std::vector<SpokenPart>& parts);

    // Told of every input taken, box opened and answered, number drawn, pass of the loop, hold
    // ended and move of the clock that the real clock decided (null: nobody).
    void setObserver(SessionObserver* observer)
    {
        m_observer = observer;
        m_input.m_observer = observer;
        m_backend.clock().setWatcher(observer);
    }

    // The parts.
    SceneRegistry& scenes() { return m_scenes; }
    const SceneRegistry& scenes() const { return m_scenes; }
    InputRouter& input() { return m_input; }
    Waits& waits() { return m_waits; }
    Dumps& dumps() { return m_dumps; }
    const Dumps& dumps() const { return m_dumps; }
    Scheduler& scheduler() { return m_scheduler; }

private:
    void adopt(std::shared_ptr<Scene> scene);
    // Tells the backend the pictures wanted: those of the scenes ahead and of every loaded scene.
    void wantPictures(const std::set<std::string>& ahead);
    void place(Scene& scene);
    void makeVisible(Scene& scene);
    // One pass of a modal show's loop: sleeps until input or the next timer, then dispatches.
    void waitAndDispatch();
    // One pass of a game pump: takes in what input is pending (a real backend sleeps until
    // deadlineMs when there is none), then dispatches. A wait loop's pass says so (`waitLoop`).
    void pump(double deadlineMs, bool waitLoop = false);
    void dispatchReady();
    void closeAll();

    Backend& m_backend;
    std::map<std::type_index, std::shared_ptr<void>> m_modules;
    SceneRegistry m_scenes;
    InputRouter m_input{m_scenes};
    Waits m_waits;
    Dumps m_dumps;
    Scheduler m_scheduler{[this] { return nowMs(); }};
    bool m_ending = false;
    bool m_muted = false;
    Voice* m_voice = nullptr;
    SessionObserver* m_observer = nullptr;
};

} // namespace rt
