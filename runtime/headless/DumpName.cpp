// SPDX-License-Identifier: GPL-3.0-or-later
// Reading dump names: a scene, a dot, a control, an optional (INDEX).
#include "runtime/headless/DumpName.h"

#include "runtime/Runtime.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

namespace rt {

namespace {

// "Tobi" or "I(8)": a control's name and its index in its array (-1 for none); nothing when the
// text is not written that way.
std::optional<std::pair<std::string, int>> controlId(const std::string& text)
{
    const auto open = text.find('(');
    const std::string name = text.substr(0, open);
    const bool wordChars = std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
    if (name.empty() || !wordChars)
        return std::nullopt;
    if (open == std::string::npos)
        return std::pair(name, -1);
    int index = -1;
    const char* first = text.data() + open + 1;
    const char* last = text.data() + text.size() - 1;
    const auto [end, error] = std::from_chars(first, last, index);
    if (text.back() != ')' || first == last || *first == '-' || error != std::errc() || end != last)
        return std::nullopt;
    return std::pair(name, index);
}

// A scene's window state; loaded=0 for a scene the game has that is not loaded.
std::optional<std::string> sceneFields(const SceneRegistry& scenes, const std::string& sceneName)
{
    if (const Scene* scene = scenes.findLoaded(sceneName))
        return traceline::sceneFields(scene->visible(), scene->left(), scene->top(), scene->width(), scene->height(),
                                      scene->caption);
    if (scenes.hasScene(sceneName))
        return traceline::notLoaded();
    return std::nullopt;
}

std::optional<std::string> controlFields(const SceneRegistry& scenes, const std::string& sceneName,
                                         const std::string& control, int index)
{
    const Scene* scene = scenes.findLoaded(sceneName);
    if (!scene)
        return sceneFields(scenes, sceneName);  // a scene the game has, not loaded: loaded=0
    if (const Control* found = scene->findControl(control, index))
        return found->dumpFields();
    return std::nullopt;
}

} // namespace

std::string dumpByName(const Runtime& runtime, const std::string& name)
{
    std::optional<std::string> fields = runtime.dumps().fields(name);
    if (!fields) {
        const auto dot = name.find('.');
        if (dot == std::string::npos) {
            fields = sceneFields(runtime.scenes(), name);
        } else if (const auto id = controlId(name.substr(dot + 1))) {
            fields = controlFields(runtime.scenes(), name.substr(0, dot), id->first, id->second);
        }
    }
    return fields ? name + *fields : std::string{};
}

} // namespace rt
