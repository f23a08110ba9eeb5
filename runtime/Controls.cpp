// SPDX-License-Identifier: GPL-3.0-or-later
// Controls: construction registers them with their scene; dumps print the replay's fields.
#include "runtime/Controls.h"

#include "runtime/Pictures.h"
#include "runtime/Runtime.h"
#include "runtime/Scene.h"

#include <algorithm>

namespace rt {

namespace {

// Each field starts with a space so the fields can be chained. A bool such as visible converts to
// the double overload and prints as formatNumber of 1 or 0.
std::string field(const char* name, double value) { return std::string(" ") + name + "=" + formatNumber(value); }
std::string field(const char* name, const std::string& text) { return std::string(" ") + name + "=" + quoted(text); }

std::string rectFields(float left, float top, float width, float height)
{
    return field("left", left) + field("top", top) + field("width", width) + field("height", height);
}

// An empty picture name dumps as "none" so the dump never has a blank value.
std::string pictureName(const std::string& picture) { return picture.empty() ? "none" : picture; }

} // namespace

Control::Control(Scene& scene, ControlKind kind, ControlId id)
    : m_scene(scene), m_kind(kind), m_id(std::move(id))
{
    // The draw rank is the registration order: the first member control constructed gets 0, the
    // next 1, and so on. Since members are built in declaration order, a scene's declaration order
    // is its starting rank order.
    m_drawRank = static_cast<int>(scene.m_controls.size());
    scene.m_controls.push_back(this);
}

BoxControl::BoxControl(Scene& scene, ControlKind kind, ControlId id, Rect rect, bool shown)
    : Control(scene, kind, std::move(id)), left(rect.left), top(rect.top), width(rect.width), height(rect.height),
      visible(shown)
{
}

Control::~Control()
{
    auto& list = m_scene.m_controls;
    // The erase-remove idiom drops every pointer to this control, so the scene never keeps a
    // pointer to a destroyed control.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool Control::onTopLayer() const
{
    // Four kinds answer true; labels, sprites, shapes, lines and timers answer false.
    return m_kind == ControlKind::Button || m_kind == ControlKind::ChoiceList || m_kind == ControlKind::TextBox
        || m_kind == ControlKind::PictureBox;
}

void Control::zOrder(int position)
{
    // Both bounds start at 0, so the new rank is never between 0 and the existing ranks. For
    // example, with ranks 0 to 4, zOrder(0) gives -1 and any other position gives 5.
    int front = 0;
    int back = 0;
    for (const Control* c : m_scene.m_controls) {
        front = std::min(front, c->m_drawRank);
        back = std::max(back, c->m_drawRank);
    }
    m_drawRank = position == 0 ? front - 1 : back + 1;
}

Sprite::Sprite(Scene& scene, ControlId id, Rect rect, Visibility shown, std::string picture)
    : BoxControl(scene, ControlKind::Sprite, std::move(id), rect, shown), m_picture(std::move(picture))
{
}

void Sprite::setPicture(const std::string& picture)
{
    m_picture = picture;
    // A stretched sprite keeps its box. Otherwise the box takes the picture's pixel size times
    // kTwipsPerPixel, and a picture with no known size changes the name but not the box.
    if (stretch)
        return;
    if (auto size = scene().runtime().pictureSize(picture)) {
        width = static_cast<float>(size->width) * kTwipsPerPixel;
        height = static_cast<float>(size->height) * kTwipsPerPixel;
    }
}

void Sprite::mouseUp(int button, int shift, float x, float y)
{
    // A sprite without a handler ignores the click.
    if (onMouseUp)
        onMouseUp(button, shift, x, y);
}

std::string Sprite::dumpFields() const
{
    return rectFields(left, top, width, height) + field("visible", visible) + " picture=" + pictureName(m_picture);
}

Label::Label(Scene& scene, ControlId id, Rect rect, Visibility shown, std::string text)
    : BoxControl(scene, ControlKind::Label, std::move(id), rect, shown), caption(std::move(text))
{
}

std::string Label::dumpFields() const
{
    return rectFields(left, top, width, height) + field("visible", visible) + field("caption", caption)
        + field("tag", tag) + field("fontsize", font.size);
}

KeyboardControl::KeyboardControl(Scene& scene, ControlKind kind, ControlId id, Rect rect, bool shown, int tab)
    : BoxControl(scene, kind, std::move(id), rect, shown), tabIndex(tab)
{
}

Button::Button(Scene& scene, ControlId id, Rect rect, Visibility shown, std::string text, int tab)
    : KeyboardControl(scene, ControlKind::Button, std::move(id), rect, shown, tab), caption(std::move(text))
{
}

void Button::keyDown(int keyCode, int)
{
    // Enter and Space press the button from the keyboard; other keys do nothing.
    if (keyCode == kKeyEnter || keyCode == kKeySpace)
        press();
}

void Button::mouseUp(int button, int, float, float)
{
    // Only the left button clicks; other buttons are ignored.
    if (button == kLeftButton)
        press();
}

void Button::press()
{
    if (onClick)
        onClick();
}

std::string Button::dumpFields() const
{
    return rectFields(left, top, width, height) + field("visible", visible) + field("caption", caption);
}

ChoiceList::ChoiceList(Scene& scene, ControlId id, Rect rect, std::vector<std::string> list, std::string current,
                       int tab)
    : KeyboardControl(scene, ControlKind::ChoiceList, std::move(id), rect, kVisible, tab), items(std::move(list)),
      text(std::move(current))
{
}

void ChoiceList::keyDown(int keyCode, int shift)
{
    if (onKeyDown)
        onKeyDown(keyCode, shift);
    // The handler runs first and may unload the scene: Lingua's Enter calls Ok_Click, which
    // unloads it. The loaded() check stops arrow handling on an unloaded scene.
    if (!scene().loaded() || (keyCode != kKeyUp && keyCode != kKeyDown))
        return;
    // Up and Down choose the previous or next item, as a desktop drop-down list does.
    const int step = keyCode == kKeyDown ? 1 : -1;
    const auto current = std::find(items.begin(), items.end(), text);
    // For example, with items {A, B, C, D} and text "C", Down moves from index 2 to 3 and chooses
    // D; at D, Down reaches 4 and nothing changes. With text not in the list, Down starts from -1
    // and chooses A, while Up starts from 4 and chooses D.
    const long index = current == items.end() ? (step > 0 ? -1 : long(items.size())) : current - items.begin();
    const long next = index + step;
    if (next >= 0 && next < long(items.size()))
        choose(items[std::size_t(next)]);
}

void ChoiceList::mouseUp(int button, int, float, float)
{
    if (button == kLeftButton && onOpen)
        onOpen(*this);
}

bool ChoiceList::choose(const std::string& item)
{
    // An item not in the list is refused without firing onClick. Choosing the item already shown
    // still sets text and fires onClick.
    if (std::find(items.begin(), items.end(), item) == items.end())
        return false;
    text = item;
    if (onClick)
        onClick();
    return true;
}

std::string ChoiceList::dumpFields() const { return field("text", text); }

TextBox::TextBox(Scene& scene, ControlId id, Rect rect, Visibility shown, std::string content)
    : BoxControl(scene, ControlKind::TextBox, std::move(id), rect, shown), text(std::move(content))
{
}

std::string TextBox::dumpFields() const { return rectFields(left, top, width, height) + field("visible", visible); }

PictureBox::PictureBox(Scene& scene, ControlId id, Rect rect, std::string pic)
    : BoxControl(scene, ControlKind::PictureBox, std::move(id), rect, kVisible), picture(std::move(pic))
{
}

std::string PictureBox::dumpFields() const
{
    return rectFields(left, top, width, height) + " picture=" + pictureName(picture);
}

Line::Line(Scene& scene, ControlId id, float ax, float ay, float bx, float by, Color c, int w)
    : Control(scene, ControlKind::Line, std::move(id)), x1(ax), y1(ay), x2(bx), y2(by), color(c), widthPx(w)
{
}

std::string Line::dumpFields() const { return field("x1", x1) + field("y1", y1) + field("x2", x2) + field("y2", y2); }

Shape::Shape(Scene& scene, ControlId id, Rect rect, Visibility shown, Color border)
    : BoxControl(scene, ControlKind::Shape, std::move(id), rect, shown), borderColor(border)
{
}

std::string Shape::dumpFields() const { return rectFields(left, top, width, height) + field("visible", visible); }

Timer::Timer(Scene& scene, ControlId id, int intervalMs, bool on)
    : Control(scene, ControlKind::Timer, std::move(id)), interval(intervalMs), m_entry(scene.runtime().scheduler().add(*this))
{
    setEnabled(on);
}

Timer::~Timer() = default;

bool Timer::enabled() const { return m_entry->enabled; }

void Timer::setEnabled(bool on)
{
    // Enabling a timer that is already on does nothing, so it is not restarted. Only a change from
    // off to on calls scheduler().start; turning it off just clears the flag.
    if (on == m_entry->enabled)
        return;
    m_entry->enabled = on;
    if (on)
        scene().runtime().scheduler().start(*m_entry);
}

// The enabled flag goes through the double overload and prints as 1 or 0.
std::string Timer::dumpFields() const { return field("enabled", enabled()) + field("interval", interval); }

} // namespace rt
