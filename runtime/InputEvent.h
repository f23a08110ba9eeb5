// SPDX-License-Identifier: GPL-3.0-or-later
// One piece of input on its way to the game, as a value: what the player did, in which window,
// and when it arrived. Backends post these to the input router's queue; the router delivers
// them and tells the session's observer (the recorder) of each one a window took.
#pragma once

#include <memory>
#include <string>

namespace rt {

class Scene;

// Where an input event came from: a particular window, or (headless scripts) whichever window
// has input when the event is delivered.
struct InputSource {
    bool anyWindow = true;
    std::weak_ptr<Scene> window;

    static InputSource any() { return {}; }
    static InputSource from(Scene& scene);
};

struct InputEvent {
    enum class Kind {
        KeyDown,
        KeyUp,
        Click,    // a mouse button let go in the client area
        Press,    // a button pressed by name (a replay, or an assistive tool)
        Choose,   // an item chosen in a window's choice list
        Close,    // the desktop asked to close a window
        Move,     // the player dragged a window's title bar
        Command,  // a replay's own command (dump, snap), run in its turn among the input
    };
    Kind kind = Kind::KeyDown;
    InputSource source;
    int code = 0;   // key code, or mouse button
    int shift = 0;  // shift state: 1 Shift, 2 Ctrl, 4 Alt
    float x = 0;    // a click's place in the client area, or a moved window's left and top, in twips
    float y = 0;
    // A button's name, a list's item, the scene whose window is asked to close, or a command.
    std::string text;
    double arrivedMs = 0;  // the backend's real clock when the event was posted

    static InputEvent key(Kind kind, InputSource source, int code, int shift)
    {
        return {kind, std::move(source), code, shift, 0, 0, {}, 0};
    }
    static InputEvent click(InputSource source, int button, int shift, float x, float y)
    {
        return {Kind::Click, std::move(source), button, shift, x, y, {}, 0};
    }
    static InputEvent named(Kind kind, InputSource source, std::string text)
    {
        return {kind, std::move(source), 0, 0, 0, 0, std::move(text), 0};
    }
    static InputEvent move(InputSource source, float left, float top)
    {
        return {Kind::Move, std::move(source), 0, 0, left, top, {}, 0};
    }
};

} // namespace rt
