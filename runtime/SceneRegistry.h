// SPDX-License-Identifier: GPL-3.0-or-later
// Which scenes are loaded, which are shown (bottom to top) and which modal shows are open, and
// so which window has input. The runtime changes it as scenes load, show and unload; backends
// and replays only read it.
#pragma once

#include "runtime/Scene.h"

#include <memory>
#include <string>
#include <vector>

namespace rt {

class SceneRegistry {
public:
    Scene* findLoaded(const std::string& name) const;
    std::vector<Scene*> loaded() const;
    const std::vector<Scene*>& shownBottomToTop() const { return m_shown; }
    // The window that has input: the topmost modal window that is shown, else the last shown
    // window that takes input.
    Scene* inputWindow() const;

    // Every scene the game has, loaded or not (a replay may name one that is not loaded).
    void addSceneNames(const std::vector<std::string>& names);
    bool hasScene(const std::string& name) const;

private:
    friend class Runtime;

    std::vector<std::shared_ptr<Scene>> m_loaded;  // in load order
    std::vector<Scene*> m_shown;                   // visible scenes, bottom to top
    std::vector<Scene*> m_modal;                   // modal shows, outermost first
    std::vector<std::string> m_sceneNames;
};

} // namespace rt
