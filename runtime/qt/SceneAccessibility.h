// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader sees of a scene window: the game draws its buttons, labels and lists
// itself, so each window tells the desktop's accessibility bus about them. Qt builds these
// interfaces only when an assistive tool asks; a game nobody listens to pays nothing.
#pragma once

#include <QAccessible>
#include <QPoint>

#include <memory>
#include <string>
#include <vector>

class QAccessibleInterface;

namespace rt {

class Control;
class SceneWindow;

// Makes Qt ask this module for the interface of every scene window. Called once, at start-up.
void installSceneAccessibility();

// The drawn controls of one window as accessible children: buttons (press), labels and text
// boxes (their text), choice lists (their items, each chosen by its press), in reading order,
// top to bottom and left to right; then the places a click leads to (click), in the scene's
// order. Hidden controls and places stay in the list, marked invisible. The
// children's state last told to the desktop is kept, so that a change goes out as an event.
class AccessibleControls {
public:
    explicit AccessibleControls(SceneWindow& window);
    ~AccessibleControls();
    AccessibleControls(const AccessibleControls&) = delete;
    AccessibleControls& operator=(const AccessibleControls&) = delete;

    int count() const { return int(m_children.size()); }
    QAccessibleInterface* child(int index) const;
    int indexOf(const QAccessibleInterface* child) const;
    // The visible child under a point of the desktop, or null.
    QAccessibleInterface* childAt(QPoint global) const;
    // The child that has the keyboard while the window is the active one (keys go to it), or null.
    QAccessibleInterface* focused() const;

    // Sends the events for what changed since the last call: the keyboard's move to another
    // control, a text that changed, a control shown or hidden.
    void sync();
    // The window became the active one: its control that has the keyboard is announced again.
    void forgetFocus() { m_announcedFocus = nullptr; }
    // The scene is gone: no child may reach it any more.
    void retire();

private:
    struct Child {
        const Control* control;  // null for a place
        int place;               // the place's index among the scene's, or -1 for a control
        QAccessible::Id id;
        std::string name;  // as last told
        bool visible;      // as last told
    };

    const Control* focusedControl() const;

    SceneWindow& m_window;
    std::vector<Child> m_children;
    std::vector<QAccessible::Id> m_items;  // the lists' items, deleted with them
    const Control* m_announcedFocus = nullptr;
};

} // namespace rt
