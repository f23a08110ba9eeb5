// SPDX-License-Identifier: GPL-3.0-or-later
// Accessible interfaces for scene windows and the controls the game draws in them. A press that
// an assistive tool asks for goes into the runtime's queue as a click does, so modality, the
// recorder and the trace see it as the player's input; nothing here calls a game handler.
#include "runtime/qt/SceneAccessibility.h"

#include "runtime/Scene.h"
#include "runtime/qt/SceneWindow.h"

#include <QAccessibleWidget>

#include <algorithm>
#include <optional>

namespace rt {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// The text a control shows, which is its name to a screen reader.
std::string shownText(const Control& control)
{
    if (const auto* button = control.as<Button>())
        return button->caption;
    if (const auto* label = control.as<Label>())
        return label->caption;
    if (const auto* list = control.as<ChoiceList>())
        return list->text;
    if (const auto* box = control.as<TextBox>())
        return box->text;
    return {};
}

bool isShown(const Control& control)
{
    const auto* box = dynamic_cast<const BoxControl*>(&control);
    return box && box->visible;
}

bool isExposed(const Control& control)
{
    switch (control.kind()) {
    case ControlKind::Button:
    case ControlKind::Label:
    case ControlKind::ChoiceList:
    case ControlKind::TextBox: return true;
    default: return false;
    }
}

// What a box says: the text of its shown labels, in reading order.
std::string boxLine(const Scene& scene)
{
    std::vector<const Label*> labels;
    for (const Control* c : scene.controls())
        if (const auto* label = c->as<Label>(); label && label->visible && !label->caption.empty())
            labels.push_back(label);
    std::stable_sort(labels.begin(), labels.end(), [](const Label* a, const Label* b) {
        return a->top != b->top ? a->top < b->top : a->left < b->left;
    });
    std::string line;
    for (const Label* label : labels)
        line += (line.empty() ? "" : " ") + label->caption;
    return line;
}

std::optional<Scene::ClickPlace> placeOf(const Scene& scene, std::size_t index)
{
    std::vector<Scene::ClickPlace> places = scene.clickPlaces();
    if (index >= places.size())
        return std::nullopt;
    return std::move(places[index]);
}

// The parts every drawn child shares: its window, its place on the desktop and its parent.
class DrawnInterface : public QAccessibleInterface {
public:
    explicit DrawnInterface(SceneWindow& window) : m_window(window) {}

    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_window.window()->windowHandle(); }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(&m_window); }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    SceneWindow& m_window;  // outlives the interface, which the window's controls delete
};

// A button, label, text box or choice list of the scene.
class ControlInterface final : public DrawnInterface, public QAccessibleActionInterface {
public:
    ControlInterface(SceneWindow& window, const Control& control) : DrawnInterface(window), m_control(control) {}

    void setItems(std::vector<QAccessible::Id> items) { m_items = std::move(items); }
    const Control& control() const { return m_control; }

    bool isValid() const override { return true; }
    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: return qs(shownText(m_control));
        case QAccessible::Value: return m_control.as<ChoiceList>() ? qs(shownText(m_control)) : QString();
        default: return {};
        }
    }
    QRect rect() const override { return m_window.desktopRect(static_cast<const BoxControl&>(m_control).rect()); }
    QAccessible::Role role() const override
    {
        switch (m_control.kind()) {
        case ControlKind::Button: return QAccessible::PushButton;
        case ControlKind::ChoiceList: return QAccessible::List;
        default: return QAccessible::StaticText;
        }
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        const Scene& scene = m_window.scene();
        s.invisible = !isShown(m_control) || !m_window.isVisible();
        s.offscreen = s.invisible;
        s.focusable = m_control.takesKeyboard();
        s.focused = s.focusable && m_window.isActiveWindow() && scene.keyboardControl() == &m_control;
        if (const auto* button = m_control.as<Button>())
            s.defaultButton = scene.enterButton() == button;
        s.readOnly = m_control.as<TextBox>() != nullptr;
        return s;
    }
    int childCount() const override { return int(m_items.size()); }
    QAccessibleInterface* child(int index) const override
    {
        return index >= 0 && index < childCount() ? QAccessible::accessibleInterface(m_items[std::size_t(index)]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto found = std::find(m_items.begin(), m_items.end(), QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child)));
        return found == m_items.end() ? -1 : int(found - m_items.begin());
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface && m_control.as<Button>())
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override
    {
        if (const auto* button = m_control.as<Button>(); button && action == pressAction())
            m_window.postPress(button->id().text());
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    const Control& m_control;
    std::vector<QAccessible::Id> m_items;  // a list's items
};

// One item of a choice list; its press chooses it, as the list's menu does.
class ListItemInterface final : public DrawnInterface, public QAccessibleActionInterface {
public:
    ListItemInterface(SceneWindow& window, ControlInterface& list, int index)
        : DrawnInterface(window), m_list(list), m_index(std::size_t(index))
    {
    }

    // The game's lists keep their items; one that lost this item leaves it invalid.
    bool isValid() const override { return m_index < list().items.size(); }
    QAccessibleInterface* parent() const override { return &m_list; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? qs(list().items[m_index]) : QString();
    }
    // The items show only in the list's menu: each is placed where the list shows its choice.
    QRect rect() const override { return m_list.rect(); }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const QAccessible::State of = m_list.state();
        s.invisible = of.invisible;
        s.offscreen = of.offscreen;
        s.selectable = true;
        s.selected = list().items[m_index] == list().text;
        s.focused = s.selected && of.focused;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override
    {
        if (action == pressAction() && isValid())
            m_window.postChoice(list().items[m_index]);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    const ChoiceList& list() const { return *m_list.control().as<ChoiceList>(); }

    ControlInterface& m_list;
    std::size_t m_index;
};

// A place in the picture that a click leads to (Scene::clickPlaces). It takes no keyboard; its
// click is the mouse's click at the middle of the place, asked for through the window.
class PlaceInterface final : public DrawnInterface, public QAccessibleActionInterface {
public:
    PlaceInterface(SceneWindow& window, std::size_t index) : DrawnInterface(window), m_index(index) {}

    static QString clickAction() { return QStringLiteral("click"); }

    // A scene keeps its places; one that lost this one leaves it invalid.
    bool isValid() const override { return place().has_value(); }
    QString text(QAccessible::Text t) const override
    {
        const auto p = place();
        return t == QAccessible::Name && p ? qs(p->name) : QString();
    }
    QRect rect() const override
    {
        const auto p = place();
        return p ? m_window.desktopRect(p->area) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        const auto p = place();
        s.invalid = !p;
        s.invisible = !p || !p->shown || !m_window.isVisible();
        s.offscreen = s.invisible;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {clickAction()}; }
    void doAction(const QString& action) override
    {
        const auto p = place();
        if (action == clickAction() && p && p->shown)
            m_window.postClick(p->area.left + p->area.width / 2, p->area.top + p->area.height / 2);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    std::optional<Scene::ClickPlace> place() const { return placeOf(m_window.scene(), m_index); }

    std::size_t m_index;
};

// The window itself: a dialogue when it is a box over a play scene, else a window; its name is
// its caption (the speaker, in the dialogue box); its children are the drawn controls.
class SceneWindowInterface final : public QAccessibleWidget {
public:
    explicit SceneWindowInterface(SceneWindow* window)
        : QAccessibleWidget(window, window->isBoxOverScene() ? QAccessible::Dialog : QAccessible::Window)
    {
    }

    // A scene says where the player is when it can; else a scene drawn inside the stage is named
    // by its caption, as a window of its own is.
    QString text(QAccessible::Text t) const override
    {
        const auto* widget = qobject_cast<const QWidget*>(object());
        if (t == QAccessible::Name && widget) {
            if (const auto* window = dynamic_cast<const SceneWindow*>(widget); window && !window->retired())
                if (std::string where = window->scene().spokenName(); !where.empty())
                    return qs(where);
            if (!widget->isWindow())
                return widget->windowTitle();
        }
        // A box's line is its description too: a screen reader that passes over a label of a
        // word or two ("Retry?") when it reads the box out reads this instead.
        if (t == QAccessible::Description)
            if (const auto* window = dynamic_cast<const SceneWindow*>(widget); window && window->isBoxOverScene() && !window->retired())
                return qs(boxLine(window->scene()));
        return QAccessibleWidget::text(t);
    }

    // The drawn controls first, then the scenes drawn inside this window (the stage's), bottom to top.
    int childCount() const override { return controlCount() + int(scenesInside().size()); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < controlCount())
            return controls() ? controls()->child(index) : nullptr;
        const std::vector<SceneWindow*> inside = scenesInside();
        const auto at = std::size_t(index - controlCount());
        return at < inside.size() ? QAccessible::queryAccessibleInterface(inside[at]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const std::vector<SceneWindow*> inside = scenesInside();
        if (auto found = std::find(inside.begin(), inside.end(), child->object()); found != inside.end())
            return controlCount() + int(found - inside.begin());
        return controls() ? controls()->indexOf(child) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const std::vector<SceneWindow*> inside = scenesInside();
        for (auto it = inside.rbegin(); it != inside.rend(); ++it)
            if ((*it)->isVisible() && QRect((*it)->mapToGlobal(QPoint(0, 0)), (*it)->size()).contains(x, y))
                return QAccessible::queryAccessibleInterface(*it);
        return controls() ? controls()->childAt(QPoint(x, y)) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        for (SceneWindow* inside : scenesInside())
            if (inside->hasFocus())
                return QAccessible::queryAccessibleInterface(inside);
        return controls() ? controls()->focused() : nullptr;
    }

private:
    int controlCount() const { return controls() ? controls()->count() : 0; }
    // The visible scene windows inside this one, in stacking order.
    std::vector<SceneWindow*> scenesInside() const
    {
        std::vector<SceneWindow*> inside;
        if (auto* window = dynamic_cast<SceneWindow*>(object()); window && window->isStage())
            for (QObject* child : window->children())
                if (auto* scene = dynamic_cast<SceneWindow*>(child); scene && scene->isVisible())
                    inside.push_back(scene);
        return inside;
    }

    // Null once the window is being torn down or its scene is gone.
    AccessibleControls* controls() const
    {
        auto* window = dynamic_cast<SceneWindow*>(object());
        return window ? window->accessibleControls() : nullptr;
    }
};

QAccessibleInterface* sceneWindowFactory(const QString&, QObject* object)
{
    if (auto* window = dynamic_cast<SceneWindow*>(object))
        return new SceneWindowInterface(window);
    return nullptr;
}


} // namespace

void installSceneAccessibility()
{
    static const bool installed = (QAccessible::installFactory(sceneWindowFactory), true);
    (void)installed;
}

AccessibleControls::AccessibleControls(SceneWindow& window) : m_window(window)
{
    std::vector<const Control*> exposed;
    for (const Control* c : window.scene().controls())
        if (isExposed(*c))
            exposed.push_back(c);
    // Reading order: top to bottom, then left to right.
    std::stable_sort(exposed.begin(), exposed.end(), [](const Control* a, const Control* b) {
        const auto* x = static_cast<const BoxControl*>(a);
        const auto* y = static_cast<const BoxControl*>(b);
        return x->top != y->top ? x->top < y->top : x->left < y->left;
    });
    for (const Control* c : exposed) {
        auto* iface = new ControlInterface(window, *c);
        const QAccessible::Id id = QAccessible::registerAccessibleInterface(iface);
        if (const auto* list = c->as<ChoiceList>()) {
            std::vector<QAccessible::Id> items;
            items.reserve(list->items.size());
            for (int i = 0; i < int(list->items.size()); ++i)
                items.push_back(QAccessible::registerAccessibleInterface(new ListItemInterface(window, *iface, i)));
            m_items.insert(m_items.end(), items.begin(), items.end());
            iface->setItems(std::move(items));
        }
        m_children.push_back({c, -1, id, shownText(*c), isShown(*c)});
    }
    const std::vector<Scene::ClickPlace> places = window.scene().clickPlaces();
    for (std::size_t i = 0; i < places.size(); ++i) {
        const QAccessible::Id id = QAccessible::registerAccessibleInterface(new PlaceInterface(window, i));
        m_children.push_back({nullptr, int(i), id, places[i].name, places[i].shown});
    }
}

AccessibleControls::~AccessibleControls() { retire(); }

QAccessibleInterface* AccessibleControls::child(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return QAccessible::accessibleInterface(m_children[std::size_t(index)].id);
}

int AccessibleControls::indexOf(const QAccessibleInterface* child) const
{
    for (int i = 0; i < count(); ++i)
        if (QAccessible::accessibleInterface(m_children[std::size_t(i)].id) == child)
            return i;
    return -1;
}

QAccessibleInterface* AccessibleControls::childAt(QPoint global) const
{
    // The same hit test as a click: the control in front takes the point; else a place there.
    const QPointF twips = m_window.twipsAt(global);
    const Control* hit = m_window.scene().controlAt(float(twips.x()), float(twips.y()));
    for (const Child& child : m_children)
        if (hit && child.control == hit)
            return QAccessible::accessibleInterface(child.id);
    const std::vector<Scene::ClickPlace> places = m_window.scene().clickPlaces();
    for (const Child& child : m_children) {
        const auto at = std::size_t(child.place);
        if (child.place >= 0 && at < places.size() && places[at].shown && places[at].area.contains(float(twips.x()), float(twips.y())))
            return QAccessible::accessibleInterface(child.id);
    }
    return nullptr;
}

const Control* AccessibleControls::focusedControl() const
{
    if (m_children.empty() || !m_window.isActiveWindow())
        return nullptr;
    return m_window.scene().keyboardControl();
}

QAccessibleInterface* AccessibleControls::focused() const
{
    const Control* focus = focusedControl();
    for (const Child& child : m_children)
        if (focus && child.control == focus)
            return QAccessible::accessibleInterface(child.id);
    return nullptr;
}

void AccessibleControls::sync()
{
    const Control* focus = focusedControl();
    QAccessibleInterface* chosen = nullptr;  // the item a list with the keyboard moved to
    const std::vector<Scene::ClickPlace> places = m_window.scene().clickPlaces();
    for (Child& child : m_children) {
        const Scene::ClickPlace* place = child.place >= 0 && std::size_t(child.place) < places.size()
            ? &places[std::size_t(child.place)] : nullptr;
        if (!child.control && !place)
            continue;
        if (std::string name = child.control ? shownText(*child.control) : place->name; name != child.name) {
            child.name = std::move(name);
            QAccessibleInterface* iface = QAccessible::accessibleInterface(child.id);
            QAccessibleEvent event(iface, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
            const auto* list = child.control ? child.control->as<ChoiceList>() : nullptr;
            if (list && child.control == focus) {
                const auto item = std::find(list->items.begin(), list->items.end(), list->text);
                chosen = iface->child(int(item - list->items.begin()));
            }
        }
        if (const bool visible = child.control ? isShown(*child.control) : place->shown; visible != child.visible) {
            child.visible = visible;
            QAccessibleEvent event(QAccessible::accessibleInterface(child.id), visible ? QAccessible::ObjectShow : QAccessible::ObjectHide);
            QAccessible::updateAccessibility(&event);
        }
    }
    if (focus != m_announcedFocus) {
        m_announcedFocus = focus;
        if (QAccessibleInterface* iface = focused()) {
            QAccessibleEvent event(iface, QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
        }
    }
    // Up and Down in a list choose as they go: the screen reader follows to the chosen item.
    if (chosen) {
        QAccessibleEvent event(chosen, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

// The interfaces go: an assistive tool that still names one finds nothing there.
void AccessibleControls::retire()
{
    for (QAccessible::Id id : m_items)
        QAccessible::deleteAccessibleInterface(id);
    for (const Child& child : m_children)
        QAccessible::deleteAccessibleInterface(child.id);
    m_items.clear();
    m_children.clear();
    m_announcedFocus = nullptr;
}

} // namespace rt
