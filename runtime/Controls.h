// SPDX-License-Identifier: GPL-3.0-or-later
// The controls a scene is built from. Each control registers itself with its scene when it is
// constructed; the scene then states the order in which they are drawn and its timers tick
// (Scene::setDrawingOrder, Scene::setTickOrder), so the order of its members does not matter.
#pragma once

#include "runtime/Scheduler.h"
#include "runtime/Types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rt {

class Scene;

enum class ControlKind { Sprite, Label, Button, ChoiceList, TextBox, PictureBox, Line, Shape, Timer };

// A control's name, with the index of its element when it belongs to a control array: I(2).
struct ControlId {
    ControlId(const char* n) : name(n) {}
    ControlId(const char* n, int i) : name(n), index(i) {}
    std::string name;
    int index = -1;

    std::string text() const { return index < 0 ? name : name + "(" + std::to_string(index) + ")"; }
};

enum Visibility : bool { kHidden = false, kVisible = true };

class Control {
public:
    Control(Scene& scene, ControlKind kind, ControlId id);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    ControlKind kind() const { return m_kind; }
    const ControlId& id() const { return m_id; }
    Scene& scene() const { return m_scene; }

    // Buttons, choice lists, text boxes and picture boxes are drawn above the scene's surface.
    bool onTopLayer() const;

    // 0 brings the control to the front of its layer, 1 sends it to the back.
    void zOrder(int position);
    // Lower ranks are drawn over higher ones.
    int drawRank() const { return m_drawRank; }

    // Where the control covers the scene while it is visible (empty when hidden or not drawn).
    virtual Rect visibleArea() const { return {}; }

    // The fields a replay dump prints for this control, in their fixed order.
    virtual std::string dumpFields() const = 0;

    // Input that reaches the control: a key while it has the keyboard, a mouse up over it
    // (x and y in the control's own twips). Each kind answers in its own way.
    virtual void keyDown(int /*keyCode*/, int /*shift*/) {}
    virtual void mouseUp(int /*button*/, int /*shift*/, float /*x*/, float /*y*/) {}
    // Whether Tab can give the control the keyboard, and its place in keyboard order.
    virtual bool takesKeyboard() const { return false; }
    virtual int keyboardOrder() const { return 0; }

    // The control as kind T, or null: the one way to tell kinds apart.
    template <class T> T* as() { return m_kind == T::kKind ? static_cast<T*>(this) : nullptr; }
    template <class T> const T* as() const { return m_kind == T::kKind ? static_cast<const T*>(this) : nullptr; }

private:
    friend class Scene;

    Scene& m_scene;
    ControlKind m_kind;
    ControlId m_id;
    int m_drawRank = 0;
};

// A control that covers a rectangle of the scene: the geometry every drawn kind shares.
class BoxControl : public Control {
public:
    float left = 0, top = 0, width = 0, height = 0;
    bool visible = true;

    Rect rect() const { return {left, top, width, height}; }
    Rect visibleArea() const override { return visible ? rect() : Rect{}; }

protected:
    BoxControl(Scene& scene, ControlKind kind, ControlId id, Rect rect, bool shown);
};

using MouseUpHandler = std::function<void(int button, int shift, float x, float y)>;

class Sprite : public BoxControl {
public:
    static constexpr ControlKind kKind = ControlKind::Sprite;
    Sprite(Scene& scene, ControlId id, Rect rect, Visibility shown = kVisible, std::string picture = {});

    bool stretch = false;
    int borderStyle = 0;  // 0 none, 1 single line
    std::string toolTipText;
    std::string mouseIcon;  // custom cursor picture, empty for the arrow
    MouseUpHandler onMouseUp;

    void mouseUp(int button, int shift, float x, float y) override;

    const std::string& picture() const { return m_picture; }
    // A sprite without Stretch takes the picture's size (15 twips to a pixel) on every assignment.
    void setPicture(const std::string& picture);
    std::string dumpFields() const override;

private:
    std::string m_picture;
};

enum class Alignment { Left, Right, Center };

class Label : public BoxControl {
public:
    static constexpr ControlKind kKind = ControlKind::Label;
    Label(Scene& scene, ControlId id, Rect rect, Visibility shown, std::string caption);

    std::string caption;
    std::string tag;
    Color foreColor = systemColor(18);  // button text
    bool transparent = true;
    Color backColor = systemColor(15);
    Font font;
    Alignment alignment = Alignment::Left;
    bool wordWrap = true;

    std::string dumpFields() const override;
};

// A control that Tab can give the keyboard while it is visible, in the order of its tab index.
class KeyboardControl : public BoxControl {
public:
    Font font;
    int tabIndex = 0;

    bool takesKeyboard() const override { return visible; }
    int keyboardOrder() const override { return tabIndex; }

protected:
    KeyboardControl(Scene& scene, ControlKind kind, ControlId id, Rect rect, bool shown, int tabIndex);
};

class Button : public KeyboardControl {
public:
    static constexpr ControlKind kKind = ControlKind::Button;
    Button(Scene& scene, ControlId id, Rect rect, Visibility shown, std::string caption, int tabIndex);

    std::string caption;
    Color backColor = systemColor(15);
    std::function<void()> onClick;

    // Enter and Space press the button that has the keyboard; a left click presses it too.
    void keyDown(int keyCode, int shift) override;
    void mouseUp(int button, int shift, float x, float y) override;
    void press();

    std::string dumpFields() const override;
};

class ChoiceList : public KeyboardControl {
public:
    static constexpr ControlKind kKind = ControlKind::ChoiceList;
    ChoiceList(Scene& scene, ControlId id, Rect rect, std::vector<std::string> items, std::string text, int tabIndex);

    std::vector<std::string> items;
    std::string text;
    std::function<void()> onClick;  // an item was chosen; text already holds it
    std::function<void(int keyCode, int shift)> onKeyDown;
    // Opens the list's menu of items on a left click; set by the real backend.
    std::function<void(ChoiceList&)> onOpen;

    // Its own key handler first, then Up and Down step through the items, choosing each.
    void keyDown(int keyCode, int shift) override;
    void mouseUp(int button, int shift, float x, float y) override;
    // Chooses an item, as the menu does; false when the list has no such item.
    bool choose(const std::string& item);

    std::string dumpFields() const override;
};

class TextBox : public BoxControl {
public:
    static constexpr ControlKind kKind = ControlKind::TextBox;
    TextBox(Scene& scene, ControlId id, Rect rect, Visibility shown, std::string text);

    std::string text;
    Color backColor = kWhite;
    Color foreColor = kBlack;
    Font font;

    std::string dumpFields() const override;
};

class PictureBox : public BoxControl {
public:
    static constexpr ControlKind kKind = ControlKind::PictureBox;
    PictureBox(Scene& scene, ControlId id, Rect rect, std::string picture);

    std::string picture;
    Color backColor = systemColor(15);

    std::string dumpFields() const override;
};

class Line : public Control {
public:
    static constexpr ControlKind kKind = ControlKind::Line;
    Line(Scene& scene, ControlId id, float x1, float y1, float x2, float y2, Color color, int widthPx = 1);

    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Color color = kBlack;
    int widthPx = 1;
    bool visible = true;

    std::string dumpFields() const override;
};

class Shape : public BoxControl {
public:
    static constexpr ControlKind kKind = ControlKind::Shape;
    Shape(Scene& scene, ControlId id, Rect rect, Visibility shown, Color borderColor);

    Color borderColor = kBlack;
    int borderWidthPx = 1;
    bool filled = false;
    Color fillColor = kBlack;

    std::string dumpFields() const override;
};

// A timer ticks about every interval milliseconds while enabled. Enabling a running timer
// changes nothing; enabling a stopped one starts a full interval from now. The runtime's
// scheduler decides when ticks happen (see Runtime.h).
class Timer : public Control {
public:
    static constexpr ControlKind kKind = ControlKind::Timer;
    Timer(Scene& scene, ControlId id, int intervalMs, bool enabled);
    ~Timer() override;

    int interval = 0;
    std::function<void()> onTick;

    bool enabled() const;
    void setEnabled(bool on);

    std::string dumpFields() const override;

private:
    friend class Scene;

    std::shared_ptr<Scheduler::Entry> m_entry;  // this timer's place in the runtime's schedule
};

} // namespace rt
