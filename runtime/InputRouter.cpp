// SPDX-License-Identifier: GPL-3.0-or-later
// Delivering queued input to the window that has input, in the way the real game handles it.
#include "runtime/InputRouter.h"

#include "runtime/Scene.h"
#include "runtime/Types.h"

#include <algorithm>

namespace rt {

namespace {

using Kind = InputEvent::Kind;

// Runs a handler of `scene`, keeping the scene alive until it returns.
template <class F> void callHandler(Scene& scene, F&& handler)
{
    auto keepAlive = scene.shared_from_this();
    handler();
}

bool isMuteChord(const InputEvent& e) { return e.code == kKeyM && (e.shift & (kCtrl | kAlt)) == kCtrl; }

} // namespace

InputSource InputSource::from(Scene& scene) { return {false, scene.weak_from_this()}; }

void InputRouter::post(InputEvent event)
{
    const bool asked = event.kind == Kind::Press || event.kind == Kind::Choose;
    if (asked && !takesAskedInput(event.source))
        return;
    if (m_realNow)
        event.arrivedMs = m_realNow();
    m_queue.push_back(std::move(event));
}

bool InputRouter::takesAskedInput(const InputSource& source) const
{
    return source.anyWindow || (m_platformWindows == 0 && acceptingInput(source));
}

void InputRouter::deliverQueued()
{
    while (!m_queue.empty()) {
        InputEvent event = std::move(m_queue.front());
        m_queue.pop_front();
        deliver(std::move(event));
    }
}

Scene* InputRouter::acceptingInput(const InputSource& source) const
{
    Scene* target = m_scenes.inputWindow();
    if (!target)
        return nullptr;
    if (!source.anyWindow && source.window.lock().get() != target)
        return nullptr;
    return target;
}

void InputRouter::deliver(InputEvent event)
{
    switch (event.kind) {
    case Kind::Command:
        if (onCommand)
            onCommand(event);
        return;
    case Kind::Move: {
        // Moving a window is not input to the game: any window the player drags moves, in turn.
        Scene* scene = event.source.anyWindow ? m_scenes.inputWindow() : event.source.window.lock().get();
        if (scene && scene->loaded() && scene->visible()) {
            scene->setLeft(event.x);
            scene->setTop(event.y);
        }
        return;
    }
    case Kind::KeyUp:
        // M's release ends its Ctrl+M, whichever window it reaches, if any.
        if (event.code == kKeyM)
            m_muteKeyDown = false;
        break;
    default: break;
    }
    const Taker taker = takerOf(event);
    if (!taker.scene && !taker.mute) {
        if (taker.missed && onMissed)
            onMissed(event);
        return;
    }
    if (m_observer)
        m_observer->inputTaken(event);
    hand(event, taker);
}

InputRouter::Taker InputRouter::takerOf(InputEvent& e) const
{
    if (e.kind == Kind::KeyDown && (isMuteChord(e) || (e.code == kKeyM && m_muteKeyDown)))
        return {.mute = true};
    if (e.kind == Kind::Close) {
        // A close request is not input to the window that has input: it goes to the window it
        // came from (a replay may name it), which decides what closing means for it.
        Scene* scene = nullptr;
        if (!e.text.empty())
            scene = m_scenes.findLoaded(e.text);
        else
            scene = e.source.anyWindow ? m_scenes.inputWindow() : e.source.window.lock().get();
        if (!scene)
            return {.missed = !e.text.empty()};
        if (!scene->loaded() || !scene->visible())
            return {};
        e.text = scene->name();
        return {.scene = scene};
    }
    Scene* target = acceptingInput(e.source);
    const bool asked = e.kind == Kind::Press || e.kind == Kind::Choose;
    if (!target)
        return {.missed = asked};
    switch (e.kind) {
    case Kind::KeyDown:
    case Kind::KeyUp: return {.scene = target};
    case Kind::Click:
        if (e.x < 0 || e.y < 0 || e.x >= target->clientWidth || e.y >= target->clientHeight)
            return {};
        return {.scene = target, .control = target->controlAt(e.x, e.y)};
    case Kind::Press:
        for (Control* c : target->controls())
            if (auto* button = c->as<Button>(); button && button->visible && button->id().text() == e.text)
                return {.scene = target, .control = button};
        return {.missed = true};
    case Kind::Choose:
        for (Control* c : target->controls()) {
            auto* list = c->as<ChoiceList>();
            if (list && list->visible && std::find(list->items.begin(), list->items.end(), e.text) != list->items.end())
                return {.scene = target, .control = list};
        }
        return {.missed = true};
    default: return {};
    }
}

void InputRouter::hand(const InputEvent& e, const Taker& taker)
{
    if (taker.mute) {
        if (!m_muteKeyDown) {
            m_muteKeyDown = true;
            if (m_muteKey)
                m_muteKey();
        }
        return;
    }
    Scene& target = *taker.scene;
    switch (e.kind) {
    case Kind::KeyDown:
        // Tab and Shift+Tab move the keyboard between a window's buttons and lists.
        if (e.code == kKeyTab && (e.shift & ~kShift) == 0 && target.moveKeyboard(e.shift & kShift ? -1 : 1))
            return;
        callHandler(target, [&] {
            Control* focus = target.keyboardControl();
            if (target.keyPreview || !focus)
                target.keyDown(e.code, e.shift);
            if (focus && target.loaded())
                focus->keyDown(e.code, e.shift);
        });
        return;
    case Kind::KeyUp:
        if (target.keyPreview || !target.keyboardControl())
            callHandler(target, [&] { target.keyUp(e.code, e.shift); });
        return;
    case Kind::Click:
        // One hit test for real windows and replays alike: the control under the point takes the
        // click in its own way, else the scene's surface does.
        if (Control* hit = taker.control) {
            const Rect area = hit->visibleArea();
            callHandler(target, [&] { hit->mouseUp(e.code, e.shift, e.x - area.left, e.y - area.top); });
            return;
        }
        callHandler(target, [&] { target.mouseUp(e.code, e.shift, e.x, e.y); });
        return;
    case Kind::Press: callHandler(target, [&] { taker.control->as<Button>()->press(); }); return;
    case Kind::Choose: callHandler(target, [&] { taker.control->as<ChoiceList>()->choose(e.text); }); return;
    case Kind::Close: callHandler(target, [&] { target.closeRequested(); }); return;
    default: return;
    }
}

} // namespace rt
