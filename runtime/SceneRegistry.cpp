// SPDX-License-Identifier: GPL-3.0-or-later
// Scene bookkeeping: what is loaded and shown, and the window that has input.
#include "runtime/SceneRegistry.h"

#include <algorithm>

namespace rt {

// A linear search in load order: the first loaded scene with that name, or null when none is
// loaded under it.
Scene* SceneRegistry::findLoaded(const std::string& name) const
{
    for (const auto& s : m_loaded)
        if (s->name() == name)
            return s.get();
    return nullptr;
}

// Only raw pointers go out: the registry's shared pointers keep owning the scenes.
std::vector<Scene*> SceneRegistry::loaded() const
{
    std::vector<Scene*> out;
    for (const auto& s : m_loaded)
        out.push_back(s.get());
    return out;
}

Scene* SceneRegistry::inputWindow() const
{
    // Searches the modal shows from innermost out, counting only visible ones; with none, it
    // searches the shown stack from the top, skipping backdrops whose takesInput is false.
    for (auto it = m_modal.rbegin(); it != m_modal.rend(); ++it)
        if ((*it)->visible())
            return *it;
    for (auto it = m_shown.rbegin(); it != m_shown.rend(); ++it)
        if ((*it)->takesInput)
            return *it;
    return nullptr;
}

// Appends without removing duplicates; hasScene's linear search still answers correctly.
void SceneRegistry::addSceneNames(const std::vector<std::string>& names)
{
    m_sceneNames.insert(m_sceneNames.end(), names.begin(), names.end());
}

bool SceneRegistry::hasScene(const std::string& name) const
{
    return std::find(m_sceneNames.begin(), m_sceneNames.end(), name) != m_sceneNames.end();
}

} // namespace rt
