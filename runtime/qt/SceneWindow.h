// SPDX-License-Identifier: GPL-3.0-or-later
// A scene's top-level window. It draws its own frame, forwards key and mouse input to the
// runtime's queue (tagged with the scene it came from), and shows cursors and tool tips.
#pragma once

#include <QKeyEvent>
#include <QByteArray>
#include <QWidget>

#include "runtime/qt/HeldKeys.h"
#include "runtime/qt/SceneAccessibility.h"
#include "runtime/Types.h"

#include <map>
#include <memory>
#include <optional>
#include <set>

namespace rt {

class ChoiceList;
class PictureStore;
class Runtime;
class Scene;

class SceneWindow final : public QWidget {
public:
    // heldKeys: the keys down on the keyboard now, shared by every window of the game. A press of
    // a key already down is a repeat, whatever the platform says (X11 marks them unreliably).
    // screenOrigin: the desktop position of the game screen's corner, where scene positions start.
    // pictures: the backend's store, for the window's icon, cursors and painting.
    // owner: the game's window that this one is shown over (the backdrop under a play scene, the
    // scene under its dialogue box), or none. The desktop keeps a window above its owner.
    SceneWindow(Runtime& runtime, Scene& scene, HeldKeys& heldKeys, PictureStore& pictures, QPoint screenOrigin = {},
                SceneWindow* owner = nullptr);
    ~SceneWindow() override;

    // Brings the window's size and place in line with the scene model.
    void syncGeometry();
    const Scene& scene() const { return m_scene; }
    // The drop-down menu of a choice list, below it; the choice goes to the runtime's queue.
    void openChoices(ChoiceList& list);
    // The window's name on the desktop: its caption, or the game's name when it has none.
    static QString titleFor(const Scene& scene);

    // How many times the window has been painted (tests check paints against holds).
    int paintCount() const { return m_paintCount; }

    // Writes down what painting the scene would draw; true when that differs from the last time,
    // the only time the window needs painting on screen. The desktop is sent no picture it
    // already shows, and an unchanged backdrop is not drawn again each tick.
    bool recordScene();
    // The scene was unloaded: the window leaves the screen and takes no more events to it; it may
    // outlive its scene until it is destroyed.
    void retire();
    // Whether the window has painted the scene since it last changed.
    bool frameShown() const { return m_frameShown; }

    // A box shown over a play scene (the dialogue box), not a scene of its own.
    bool isBoxOverScene() const { return m_boxOverScene; }
    // Where a rectangle of the client area, in twips, lies on the desktop; and the reverse for a point.
    QRect desktopRect(const Rect& twips) const;
    QPointF twipsAt(QPoint desktopPoint) const;
    // A press of a button, or the choice of a list's item, asked for by an assistive tool: it
    // goes into the runtime's queue from this window, as the player's click would.
    void postPress(const std::string& buttonName);
    void postChoice(const std::string& item);
    // The drawn controls as a screen reader sees them, made when first asked for; null once retired.
    AccessibleControls* accessibleControls();
    // Tells the accessibility bus what changed since the last call; nothing when no tool listens.
    void syncAccessibility();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    QPointF clientOrigin() const;  // where the client area starts in the window, in pixels
    QPointF clientTwips(const QPointF& windowPos) const;
    void updateCursor(const QPointF& windowPos);

    Runtime& m_runtime;
    Scene& m_scene;
    const QPoint m_screenOrigin;
    std::optional<QPoint> m_dragOffset;  // set while the title bar is being dragged
    std::string m_cursorName = "-";
    HeldKeys& m_heldKeys;
    PictureStore& m_pictures;
    std::set<int> m_keysDown;  // keys first pressed while this window had the keyboard
    int m_paintCount = 0;
    QByteArray m_record;  // what painting the scene drew, when last recorded
    bool m_frameShown = false;
    bool m_retired = false;
    bool m_boxOverScene = false;
    std::unique_ptr<AccessibleControls> m_accessible;  // last: it goes before the rest of the window
};

// The platform's virtual-key code for a Qt key, 0 for keys the game cannot see.
int virtualKeyCode(int qtKey);
// Shift state bits (1 Shift, 2 Ctrl, 4 Alt) from Qt's modifiers.
int shiftState(Qt::KeyboardModifiers modifiers);

} // namespace rt
