// The controls a scene is built from. Each control registers itself with its scene when it is
// constructed, so a scene that declares its controls as members in layout order gets the
// drawing order of its layout table for free: earlier members are drawn over later ones.
#pragma once

#include "runtime/Types.h"

#include <functional>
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

private:
    Scene& m_scene;
    ControlKind m_kind;
    ControlId m_id;
    int m_drawRank = 0;
};

using MouseUpHandler = std::function<void(int button, int shift, float x, float y)>;

class Sprite : public Control {
public:
    Sprite(Scene& scene, ControlId id, Rect rect, Visibility shown = kVisible, std::string picture = {});

    float left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    bool stretch = false;
    int borderStyle = 0;  // 0 none, 1 single line
    std::string toolTipText;
    std::string mouseIcon;  // custom cursor picture, empty for the arrow
    MouseUpHandler onMouseUp;

    const std::string& picture() const { return m_picture; }
    // A sprite without Stretch takes the picture's size (15 twips to a pixel) on every assignment.
    void setPicture(const std::string& picture);
    Rect rect() const { return {left, top, width, height}; }
    Rect visibleArea() const override { return visible ? rect() : Rect{}; }
    std::string dumpFields() const override;

private:
    std::string m_picture;
};

enum class Alignment { Left, Right, Center };

class Label : public Control {
public:
    Label(Scene& scene, ControlId id, Rect rect, Visibility shown, std::string caption);

    float left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    std::string caption;
    std::string tag;
    Color foreColor = systemColor(18);  // button text
    bool transparent = true;
    Color backColor = systemColor(15);
    Font font;
    Alignment alignment = Alignment::Left;
    bool wordWrap = true;

    Rect rect() const { return {left, top, width, height}; }
    Rect visibleArea() const override { return visible ? rect() : Rect{}; }
    std::string dumpFields() const override;
};

class Button : public Control {
public:
    Button(Scene& scene, ControlId id, Rect rect, Visibility shown, std::string caption, int tabIndex);

    float left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    std::string caption;
    Color backColor = systemColor(15);
    Font font;
    int tabIndex = 0;
    std::function<void()> onClick;

    Rect rect() const { return {left, top, width, height}; }
    Rect visibleArea() const override { return visible ? rect() : Rect{}; }
    std::string dumpFields() const override;
};

class ChoiceList : public Control {
public:
    ChoiceList(Scene& scene, ControlId id, Rect rect, std::vector<std::string> items, std::string text, int tabIndex);

    float left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    std::vector<std::string> items;
    std::string text;
    Font font;
    int tabIndex = 0;
    std::function<void()> onClick;  // an item was chosen; text already holds it
    std::function<void(int keyCode, int shift)> onKeyDown;

    Rect rect() const { return {left, top, width, height}; }
    Rect visibleArea() const override { return visible ? rect() : Rect{}; }
    std::string dumpFields() const override;
};

class TextBox : public Control {
public:
    TextBox(Scene& scene, ControlId id, Rect rect, Visibility shown, std::string text);

    float left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    std::string text;
    Color backColor = kWhite;
    Color foreColor = kBlack;
    Font font;

    Rect rect() const { return {left, top, width, height}; }
    Rect visibleArea() const override { return visible ? rect() : Rect{}; }
    std::string dumpFields() const override;
};

class PictureBox : public Control {
public:
    PictureBox(Scene& scene, ControlId id, Rect rect, std::string picture);

    float left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    std::string picture;
    Color backColor = systemColor(15);

    Rect rect() const { return {left, top, width, height}; }
    Rect visibleArea() const override { return visible ? rect() : Rect{}; }
    std::string dumpFields() const override;
};

class Line : public Control {
public:
    Line(Scene& scene, ControlId id, float x1, float y1, float x2, float y2, Color color, int widthPx = 1);

    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Color color = kBlack;
    int widthPx = 1;
    bool visible = true;

    std::string dumpFields() const override;
};

class Shape : public Control {
public:
    Shape(Scene& scene, ControlId id, Rect rect, Visibility shown, Color borderColor);

    float left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    Color borderColor = kBlack;
    int borderWidthPx = 1;
    bool filled = false;
    Color fillColor = kBlack;

    Rect rect() const { return {left, top, width, height}; }
    Rect visibleArea() const override { return visible ? rect() : Rect{}; }
    std::string dumpFields() const override;
};

// A timer ticks about every interval milliseconds while enabled. Enabling a running timer
// changes nothing; enabling a stopped one starts a full interval from now. The runtime's
// scheduler decides when ticks happen (see Runtime.h).
class Timer : public Control {
public:
    Timer(Scene& scene, ControlId id, int intervalMs, bool enabled);
    ~Timer() override;

    int interval = 0;
    std::function<void()> onTick;

    bool enabled() const { return m_enabled; }
    void setEnabled(bool on);

    std::string dumpFields() const override;

private:
    friend class Runtime;
    bool m_enabled = false;
    bool m_ticking = false;       // a tick of this timer is on the stack
    double m_dueMs = 0;           // when the next tick is due, on the runtime's clock
    unsigned m_starts = 0;        // counts starts, so a tick can tell that it was restarted
};

} // namespace rt
