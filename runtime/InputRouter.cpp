// SPDX-License-Identifier: GPL-3.0-or-later
// Delivering queued input to the window that has input, in the way the real game handles it.
#include "runtime/InputRouter.h"

#include "runtime/Types.h"

#include <algorithm>

namespace rt {

namespace {

// Runs a handler of `scene`, keeping the scene alive until it returns.
template <class F> void callHandler(Scene& scene, F&& handler)
{
    auto keepAlive = scene.shared_from_this();
    handler();
}

} // namespace

void InputRouter::post(std::function<void()> event) { m_queue.push_back(std::move(event)); }

void InputRouter::deliverQueued()
{
    while (!m_queue.empty()) {
        auto event = std::move(m_queue.front());
        m_queue.pop_front();
        event();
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

bool InputRouter::takeKeyDown(const InputSource& source, int keyCode, int shift)
{
    if (keyCode == kKeyCtrl) {
        // A first Ctrl waits to see what comes next; its repeats change nothing.
        if (!m_ctrlInChord && !m_heldCtrl)
            m_heldCtrl = HeldKey{source, shift};
        return true;
    }
    const bool chord = keyCode == kKeyM && (shift & (kCtrl | kAlt)) == kCtrl;
    if (!chord && !(keyCode == kKeyM && m_muteKeyDown))
        return false;
    if (!m_muteKeyDown) {
        m_muteKeyDown = true;
        if (m_heldCtrl) {
            m_heldCtrl.reset();
            m_ctrlInChord = true;
        }
        taken({TakenInput::Kind::KeyDown, keyCode, shift, 0, 0, {}});
        if (m_muteKey)
            m_muteKey();
    }
    return true;  // a repeat of M held as Ctrl+M
}

bool InputRouter::takeKeyUp(int keyCode, int shift)
{
    if (keyCode == kKeyCtrl && m_ctrlInChord) {
        m_ctrlInChord = false;
        return true;
    }
    if (keyCode == kKeyM && m_muteKeyDown) {
        m_muteKeyDown = false;
        taken({TakenInput::Kind::KeyUp, keyCode, shift, 0, 0, {}});
        return true;
    }
    return false;
}

void InputRouter::releaseHeldCtrl()
{
    if (!m_heldCtrl)
        return;
    const HeldKey held = *m_heldCtrl;
    m_heldCtrl.reset();
    deliverKeyDownToScene(held.source, kKeyCtrl, held.shift);
}

void InputRouter::deliverKeyDown(const InputSource& source, int keyCode, int shift)
{
    if (takeKeyDown(source, keyCode, shift))
        return;
    releaseHeldCtrl();
    deliverKeyDownToScene(source, keyCode, shift);
}

void InputRouter::deliverKeyDownToScene(const InputSource& source, int keyCode, int shift)
{
    Scene* target = acceptingInput(source);
    if (!target)
        return;
    taken({TakenInput::Kind::KeyDown, keyCode, shift, 0, 0, {}});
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

void InputRouter::deliverKeyUp(const InputSource& source, int keyCode, int shift)
{
    if (takeKeyUp(keyCode, shift))
        return;
    releaseHeldCtrl();
    Scene* target = acceptingInput(source);
    if (!target)
        return;
    taken({TakenInput::Kind::KeyUp, keyCode, shift, 0, 0, {}});
    if (target->keyPreview || !target->keyboardControl())
        callHandler(*target, [&] { target->keyUp(keyCode, shift); });
}

void InputRouter::deliverMouseUp(const InputSource& source, int button, int shift, float x, float y)
{
    releaseHeldCtrl();
    Scene* target = acceptingInput(source);
    if (!target || x < 0 || y < 0 || x >= target->clientWidth || y >= target->clientHeight)
        return;
    taken({TakenInput::Kind::Click, button, shift, x, y, {}});
    if (Control* hit = target->controlAt(x, y)) {
        const Rect area = hit->visibleArea();
        callHandler(*target, [&] { hit->mouseUp(button, shift, x - area.left, y - area.top); });
        return;
    }
    callHandler(*target, [&] { target->mouseUp(button, shift, x, y); });
}

void InputRouter::deliverCloseRequest(const InputSource& source)
{
    // A close request is not input to the window that has input: it goes to the window it came
    // from, which decides what closing means for it (a question, a cancel, or nothing).
    releaseHeldCtrl();
    Scene* scene = source.anyWindow ? m_scenes.inputWindow() : source.window.lock().get();
    if (scene && scene->loaded() && scene->visible()) {
        taken({TakenInput::Kind::Close, 0, 0, 0, 0, scene->name()});
        callHandler(*scene, [&] { scene->closeRequested(); });
    }
}

void InputRouter::deliverMove(const InputSource& source, float left, float top)
{
    // Moving a window is not input to the game: any window the player drags moves, in turn.
    Scene* scene = source.anyWindow ? m_scenes.inputWindow() : source.window.lock().get();
    if (scene && scene->loaded() && scene->visible()) {
        scene->setLeft(left);
        scene->setTop(top);
    }
}

bool InputRouter::deliverPress(const InputSource& source, const std::string& buttonName)
{
    releaseHeldCtrl();
    Scene* target = acceptingInput(source);
    if (!target)
        return false;
    for (Control* c : target->controls()) {
        if (auto* button = c->as<Button>(); button && button->visible && button->id().text() == buttonName) {
            taken({TakenInput::Kind::Press, 0, 0, 0, 0, buttonName});
            callHandler(*target, [&] { button->press(); });
            return true;
        }
    }
    return false;
}

bool InputRouter::deliverChoose(const InputSource& source, const std::string& itemText)
{
    releaseHeldCtrl();
    Scene* target = acceptingInput(source);
    if (!target)
        return false;
    for (Control* c : target->controls()) {
        auto* list = c->as<ChoiceList>();
        if (!list || !list->visible)
            continue;
        if (std::find(list->items.begin(), list->items.end(), itemText) == list->items.end())
            continue;
        taken({TakenInput::Kind::Choose, 0, 0, 0, 0, itemText});
        callHandler(*target, [&] { list->choose(itemText); });
        return true;
    }
    return false;
}

} // namespace rt
