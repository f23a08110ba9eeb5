// Scene geometry and the scene-level operations, which the runtime carries out.
#include "runtime/Scene.h"

#include "runtime/Runtime.h"

#include <algorithm>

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

float Scene::width() const
{
    if (windowState == WindowState::Maximized)
        return m_runtime.screenWidth();
    return clientWidth + 2 * frameThickness();
}

float Scene::height() const
{
    if (windowState == WindowState::Maximized)
        return m_runtime.screenHeight();
    return clientHeight + 2 * frameThickness() + titleHeight();
}

void Scene::show() { m_runtime.show(*this); }
void Scene::showModal() { m_runtime.showModal(*this); }
void Scene::unload() { m_runtime.unload(*this); }

Control* Scene::findControl(const std::string& name, int index) const
{
    for (Control* c : m_controls)
        if (c->id().name == name && c->id().index == index)
            return c;
    return nullptr;
}

Control* Scene::keyboardControl() const
{
    Control* best = nullptr;
    int bestTab = 0;
    for (Control* c : m_controls) {
        int tab = 0;
        if (auto* b = dynamic_cast<Button*>(c); b && b->visible)
            tab = b->tabIndex;
        else if (auto* l = dynamic_cast<ChoiceList*>(c); l && l->visible)
            tab = l->tabIndex;
        else
            continue;
        if (!best || tab < bestTab) {
            best = c;
            bestTab = tab;
        }
    }
    return best;
}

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
