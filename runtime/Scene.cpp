// SPDX-License-Identifier: GPL-3.0-or-later
// Scene geometry and the scene-level operations, which the runtime carries out.
#include "runtime/Scene.h"

#include "runtime/Runtime.h"

#include <algorithm>
#include <stdexcept>

namespace rt {

Scene::Scene(Runtime& runtime, std::string name) : m_runtime(runtime), m_name(std::move(name)) {}

Scene::~Scene() = default;

float Scene::frameThickness() const
{
    switch (border) {
    case Border::None: return 0;
    case Border::FixedSingle: return 1 * kTwipsPerPixel;
    case Border::FixedWithTitle: return 3 * kTwipsPerPixel;
    case Border::SizableWithTitle: return 4 * kTwipsPerPixel;
    }
    return 0;
}

float Scene::titleHeight() const
{
    const bool hasTitle = border == Border::FixedWithTitle || border == Border::SizableWithTitle;
    return hasTitle ? 20 * kTwipsPerPixel : 0;
}

// Example: a FixedSingle border adds one pixel on each side, so the width is clientWidth plus two
// pixels. A maximized scene ignores its client size and takes the whole screen width.
float Scene::width() const
{
    if (windowState == WindowState::Maximized)
        return m_runtime.screenWidth();
    return clientWidth + 2 * frameThickness();
}

// Unlike the width, this also adds the title bar, once, above the frame.
float Scene::height() const
{
    if (windowState == WindowState::Maximized)
        return m_runtime.screenHeight();
    return clientHeight + 2 * frameThickness() + titleHeight();
}

void Scene::show() { m_runtime.show(*this); }
void Scene::showModal() { m_runtime.showModal(*this); }
void Scene::unload() { m_runtime.unload(*this); }

// The set drops repeated names. A missing picture, icon or sprite picture adds an empty name,
// which is removed again before returning.
std::set<std::string> Scene::pictures() const
{
    std::set<std::string> names{picture, icon};
    for (const Control* c : m_controls) {
        if (const auto* sprite = c->as<Sprite>())
            names.insert(sprite->picture());
        else if (const auto* box = c->as<PictureBox>())
            names.insert(box->picture);
    }
    names.erase(std::string());
    return names;
}

Control* Scene::findControl(const std::string& name, int index) const
{
    for (Control* c : m_controls)
        if (c->id().name == name && c->id().index == index)
            return c;
    return nullptr;
}

// Only controls that take the keyboard are listed. The stable sort keeps the control list's order
// among controls that share a keyboardOrder value.
std::vector<Control*> Scene::keyboardOrder() const
{
    std::vector<std::pair<int, Control*>> ranked;
    for (Control* c : m_controls)
        if (c->takesKeyboard())
            ranked.emplace_back(c->keyboardOrder(), c);
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Control*> order;
    order.reserve(ranked.size());
    for (const auto& entry : ranked)
        order.push_back(entry.second);
    return order;
}

// Returns the remembered control while it is still in the keyboard order, and otherwise the first
// one. Returns null when no control takes the keyboard.
Control* Scene::keyboardControl() const
{
    const std::vector<Control*> order = keyboardOrder();
    if (order.empty())
        return nullptr;
    if (std::find(order.begin(), order.end(), m_keyboard) != order.end())
        return m_keyboard;
    return order.front();
}

// Enter goes to the focused control when it is a button. Otherwise it goes to the default button,
// but only while that button is visible.
const Button* Scene::enterButton() const
{
    const Control* focus = keyboardControl();
    if (!focus)
        return nullptr;
    if (const Button* button = focus->as<Button>())
        return button;
    return defaultButton && defaultButton->visible ? defaultButton : nullptr;
}

// Moves the focus with wrap-around in both directions. Example: with 3 controls and focus at index
// 0, a step of -1 gives (0 + -1 + 3) % 3 = 2, the last control. A step of 7 gives (0 + 1 + 3) % 3
// = 1. Returns false only when no control takes the keyboard.
bool Scene::moveKeyboard(int step)
{
    const std::vector<Control*> order = keyboardOrder();
    if (order.empty())
        return false;
    const auto current = std::find(order.begin(), order.end(), keyboardControl());
    const long count = long(order.size());
    const long next = ((current - order.begin()) + step % count + count) % count;
    m_keyboard = order[std::size_t(next)];
    m_keyboardMarked = true;
    return true;
}

namespace {

bool isTimer(const Control* c) { return c->kind() == ControlKind::Timer; }

} // namespace

// Checks that `ids` names every control of one kind (timers or drawn controls) exactly once.
// Otherwise it throws a logic_error naming the scene and the control at fault.
std::vector<Control*> Scene::listedInFull(std::initializer_list<ControlId> ids, bool timers) const
{
    const auto mistake = [this](const std::string& what, const ControlId& id) {
        return std::logic_error(m_name + ": " + what + " " + id.text() + " in the order of its controls");
    };
    std::vector<Control*> listed;
    for (const ControlId& id : ids) {
        Control* c = findControl(id.name, id.index);
        // Catches a name with no control behind it, or one that belongs to the other kind.
        if (!c || isTimer(c) != timers)
            throw mistake(timers ? "no timer" : "no drawn control", id);
        if (std::find(listed.begin(), listed.end(), c) != listed.end())
            throw mistake("twice", id);
        listed.push_back(c);
    }
    // Catches a control of this kind that the list left out.
    for (const Control* c : m_controls)
        if (isTimer(c) == timers && std::find(listed.begin(), listed.end(), c) == listed.end())
            throw mistake("left out", c->id());
    return listed;
}

// Drawn controls come first and the timers after them, each in its stated order; every control
// is then ranked by its place.
void Scene::placeInOrder(const std::vector<Control*>& listed, bool timers)
{
    // The controls of the other kind keep their current relative order.
    std::vector<Control*> others;
    std::copy_if(m_controls.begin(), m_controls.end(), std::back_inserter(others), [timers](const Control* c) { return isTimer(c) != timers; });
    m_controls = timers ? others : listed;
    const std::vector<Control*>& after = timers ? listed : others;
    m_controls.insert(m_controls.end(), after.begin(), after.end());
    // The draw rank is the control's index, so a smaller rank is nearer the front. With
    // setDrawingOrder, the first control listed gets rank 0.
    for (std::size_t i = 0; i < m_controls.size(); ++i)
        m_controls[i]->m_drawRank = static_cast<int>(i);
}

void Scene::setDrawingOrder(std::initializer_list<ControlId> frontToBack)
{
    placeInOrder(listedInFull(frontToBack, false), false);
}

// After reordering, this hands the scheduler the timers' entries in the stated order, for
// rankTies.
void Scene::setTickOrder(std::initializer_list<ControlId> firstToLast)
{
    const std::vector<Control*> timers = listedInFull(firstToLast, true);
    placeInOrder(timers, true);
    std::vector<Scheduler::Entry*> entries;
    entries.reserve(timers.size());
    for (Control* c : timers)
        entries.push_back(c->as<Timer>()->m_entry.get());
    m_runtime.scheduler().rankTies(entries);
}

// Only sprites and top-layer controls can be hit. The top layer beats everything else; within the
// same layer, the lower draw rank (the front) wins.
Control* Scene::controlAt(float x, float y) const
{
    Control* best = nullptr;
    for (Control* c : m_controls) {
        if (c->kind() != ControlKind::Sprite && !c->onTopLayer())
            continue;
        if (!c->visibleArea().contains(x, y))
            continue;
        const auto above = [](const Control* a, const Control* b) {
            if (a->onTopLayer() != b->onTopLayer())
                return a->onTopLayer();
            return a->drawRank() < b->drawRank();
        };
        if (!best || above(c, best))
            best = c;
    }
    return best;
}

} // namespace rt
