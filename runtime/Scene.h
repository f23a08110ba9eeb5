// SPDX-License-Identifier: GPL-3.0-or-later
// A scene: one window of the game with its controls, variables and event handlers.
// Scenes are created and loaded by the runtime on first reference (Runtime::scene<T>()),
// and destroyed once unloaded and no handler of theirs is still running.
#pragma once

#include "runtime/Controls.h"
#include "runtime/Types.h"

#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace rt {

class Runtime;

enum class Border { None, FixedSingle, FixedWithTitle, SizableWithTitle };
enum class StartPosition { CenterScreen, Default, Manual };
enum class WindowState { Normal, Maximized };

class Scene : public std::enable_shared_from_this<Scene> {
public:
    Scene(Runtime& runtime, std::string name);
    virtual ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Handlers, called only by the runtime's dispatcher.
    virtual void load() {}
    virtual void keyDown(int /*keyCode*/, int /*shift*/) {}
    virtual void keyUp(int /*keyCode*/, int /*shift*/) {}
    virtual void mouseUp(int /*button*/, int /*shift*/, float /*x*/, float /*y*/) {}

    // A line for the replay trace, printed right after the scene is shown (empty: none).
    virtual std::string shownTrace() const { return {}; }
    // Called once the scene has become visible, after that line.
    virtual void shown() {}

    const std::string& name() const { return m_name; }
    Runtime& runtime() const { return m_runtime; }

    // Window properties, set by a scene's constructor as its layout gives them.
    float clientWidth = 4800;
    float clientHeight = 3600;
    Border border = Border::FixedSingle;
    StartPosition startPosition = StartPosition::CenterScreen;
    WindowState windowState = WindowState::Normal;
    std::string caption;
    Color backColor = systemColor(15);
    std::string picture;     // background, drawn unscaled from the client area's top-left corner
    std::string icon;
    std::string mouseIcon;   // custom cursor over the whole window, empty for the arrow
    bool keyPreview = false;
    bool takesInput = true;  // false for a backdrop that must never take the keyboard
    // The button that Enter presses while the keyboard is on a control that is not a button.
    const Button* defaultButton = nullptr;

    // Outer window rectangle in twips (frame and title bar included).
    float left() const { return m_left; }
    float top() const { return m_top; }
    float width() const;
    float height() const;
    void setLeft(float v) { m_left = v; m_placed = true; }
    void setTop(float v) { m_top = v; m_placed = true; }
    float frameThickness() const;  // twips on each side
    float titleHeight() const;     // twips

    bool visible() const { return m_visible; }
    bool loaded() const { return m_loaded; }

    void show();
    void showModal();
    void unload();

    const std::vector<Control*>& controls() const { return m_controls; }
    // Every picture the scene can draw: its background, its icon, its sprites' (those that only
    // hold a picture for the others included) and its picture boxes'.
    std::set<std::string> pictures() const;
    Control* findControl(const std::string& name, int index = -1) const;

    // The topmost visible control under a client point that can take the mouse: a button or
    // other top-layer control, else a sprite; null when the point is on the bare surface.
    Control* controlAt(float x, float y) const;

    // The control that receives keys: the one Tab moved to while it is visible, else the first
    // visible button or choice list in keyboard order.
    Control* keyboardControl() const;
    // Tab and Shift+Tab: the keyboard moves to the next or previous control in keyboard order,
    // wrapping round. Returns false when the window has no control that can take the keyboard.
    bool moveKeyboard(int step);
    // The visible button that Enter presses now: the one with the keyboard, else the default one.
    const Button* enterButton() const;
    // True once Tab has moved the keyboard: the control that has it is then marked.
    bool keyboardMarked() const { return m_keyboardMarked; }

    // The window's close control was used: the scene decides (by default nothing happens).
    virtual void closeRequested() {}

    // Where the player is, as a screen reader names the scene; empty: the scene goes by its caption.
    virtual std::string spokenName() const { return {}; }
    // A place in the picture that a click leads to, named for a player who cannot aim the mouse:
    // an assistive tool offers a click there, which lands at the middle of the area.
    struct ClickPlace {
        std::string name;
        Rect area;  // client twips
        bool shown = true;
    };
    // The scene's places, the same ones in the same order each time; only where they lie and
    // whether they are shown change.
    virtual std::vector<ClickPlace> clickPlaces() const { return {}; }

protected:
    // The order that changes the game, stated where a scene lays itself out, so that the order
    // in which its members are declared changes nothing. Each list names every control of its
    // kind once; a name left out, unknown or given twice is a mistake in the scene and throws.
    // Every control but the timers, front first: earlier ones are drawn over later ones and
    // take the click.
    void setDrawingOrder(std::initializer_list<ControlId> frontToBack);
    // The timers: of those that fall due at the same moment, earlier ones tick first.
    void setTickOrder(std::initializer_list<ControlId> firstToLast);

private:
    friend class Control;
    friend class Runtime;

    Runtime& m_runtime;
    std::string m_name;
    std::vector<Control*> m_controls;
    float m_left = 0;
    float m_top = 0;
    bool m_placed = false;
    bool m_visible = false;
    bool m_loaded = false;
    Control* m_keyboard = nullptr;  // set by Tab
    bool m_keyboardMarked = false;

    std::vector<Control*> keyboardOrder() const;
    std::vector<Control*> listedInFull(std::initializer_list<ControlId> ids, bool timers) const;
    void placeInOrder(const std::vector<Control*>& listed, bool timers);
};

} // namespace rt
