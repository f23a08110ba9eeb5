// SPDX-License-Identifier: GPL-3.0-or-later
// A scene's window. It draws its own frame, forwards key and mouse input to the runtime's queue
// (tagged with the scene it came from), and shows cursors and tool tips. The backdrop's window is
// the stage: one top-level window covering the screen, inside which every later scene and box is
// a child window at its place. Only scenes shown while no stage exists are top-level windows.
#pragma once

#include <QKeyEvent>
#include <QByteArray>
#include <QWidget>

#include "runtime/qt/HeldKeys.h"
#include "runtime/qt/PaintRecord.h"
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
    // owner: the top-level window of the game's that this one is shown over, or none. The desktop
    // keeps a window above its owner.
    // stage: the stage that the window is drawn inside, or none for a top-level window; inside it
    // the game screen is centred.
    // windowed: for the stage, an ordinary window the size of the game's screen, not the whole screen.
    SceneWindow(Runtime& runtime, Scene& scene, HeldKeys& heldKeys, PictureStore& pictures, QPoint screenOrigin = {},
                SceneWindow* owner = nullptr, SceneWindow* stage = nullptr, bool windowed = false);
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
    // Paints what changed since the window was last painted: now, or when Qt next paints.
    void paintChanges(bool now);
    // The scene was unloaded: the window takes no more events to it, and leaves the screen now, or
    // when it is destroyed if hideNow is false; it may outlive its scene until it is destroyed.
    void retire(bool hideNow = true);
    bool retired() const { return m_retired; }
    // Whether the window has painted the scene since it last changed.
    bool frameShown() const { return m_frameShown; }

    // A box shown over a play scene (the dialogue box), not a scene of its own.
    bool isBoxOverScene() const { return m_boxOverScene; }
    // The stage: a top-level window that scenes are drawn inside (the backdrop's).
    bool isStageScene() const;  // the scene is the backdrop, whatever its window
    // Known from the start: the backend asks it while tearing down, after the scenes are gone.
    bool isStage() const { return m_stage; }
    // Drawn inside the stage rather than a window of its own.
    bool onStage() const { return !isWindow(); }
    // The window takes the keyboard: inside the stage the keyboard moves between scenes only when
    // the game says so, never by a click, so keys typed while a box is open go to the box.
    void takeKeyboard();
    // The stage between full screen and a window (F11, Alt+Enter); true when it is now full screen.
    bool switchFullScreen();
    // How many screen pixels a game pixel takes inside this window: a windowed stage that the
    // player makes larger draws the scenes inside it by the largest whole factor that fits.
    int zoom() const;
    // Where a rectangle of the client area, in twips, lies on the desktop; and the reverse for a point.
    QRect desktopRect(const Rect& twips) const;
    QPointF twipsAt(QPoint desktopPoint) const;
    // A press of a button, or the choice of a list's item, asked for by an assistive tool: it
    // goes into the runtime's queue from this window, as the player's click would.
    void postPress(const std::string& buttonName);
    void postChoice(const std::string& item);
    // A click at a client point, in twips, asked for by an assistive tool: dropped, as a press
    // is, unless the window has input now; else queued as the left button's click there, so the
    // runtime's one hit test finds what it lands on.
    void postClick(float x, float y);
    // The drawn controls as a screen reader sees them, made when first asked for; null once retired.
    AccessibleControls* accessibleControls();
    // Tells the accessibility bus what changed since the last call; nothing when no tool listens.
    void syncAccessibility();
    // The thread may be held next (a waiting sound, the platform's box): a screen reader that asks
    // about the window that has just taken the keyboard gets no answer meanwhile and drops it, so
    // the window, or its control that has the keyboard, is told again once the thread is free.
    // A screen reader already there says nothing twice.
    void retellKeyboardAfterHold();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent* event) override;

private:
    // The window whose scene a key typed here belongs to: inside the stage, the one with the keyboard.
    SceneWindow& keyboardWindow();
    void keyPressed(const QKeyEvent& event);
    void keyReleased(const QKeyEvent& event);
    void setUpAsTopLevel(SceneWindow* owner);
    void setUpInsideStage();
    // Where the game screen's corner lies: on the desktop for a top-level window, inside the
    // stage (centred in it) for a window drawn there.
    QPoint screenOrigin() const;
    QPoint centredGameScreen() const;
    QSize scenePixels() const;  // the scene's own size in game pixels, before any zoom
    QPointF clientOrigin() const;  // where the client area starts in the window, in pixels
    QPointF clientTwips(const QPointF& windowPos) const;
    // Where a mouse event lies in the coordinates that the window's place is given in: the
    // desktop's for a top-level window, the stage's for a window inside it.
    QPoint placePoint(const QMouseEvent& event) const;
    void updateCursor(const QPointF& windowPos);
    // Once Qt has told the bus where the keyboard is (the window), the control that has it inside
    // is told again, so that a screen reader lands on it.
    void announceKeyboardControlSoon();
    // The stage on X11: the pixels of its backing store that nothing has drawn are still black, as
    // a new store holds zeros, so the black backdrop is painted only where a scene has drawn.
    bool blackUntilDrawn() const;
    // What painting the window draws by itself is the black of an empty backdrop.
    bool drawsOnlyBlack() const;

    Runtime& m_runtime;
    Scene& m_scene;
    const QPoint m_screenOrigin;
    std::optional<QPoint> m_dragOffset;  // set while the title bar is being dragged
    std::string m_cursorName = "-";
    HeldKeys& m_heldKeys;
    PictureStore& m_pictures;
    std::set<int> m_keysDown;  // keys first pressed while this window had the keyboard
    int m_paintCount = 0;
    PaintRecord m_record;  // what painting the scene drew, when last recorded
    QRegion m_unpainted;   // what changed since, not yet painted
    bool m_frameShown = false;
    bool m_retired = false;
    bool m_boxOverScene = false;
    bool m_windowed = false;
    bool m_stage = false;
    int m_zoomInside = 1;  // the stage's: the factor of the scenes drawn inside it
    QRect m_windowedPlace;  // the stage's place as a window, while it fills the screen by itself
    QRegion m_drawnOn;  // the stage's: where scenes inside it have drawn into its backing store
    bool m_keyboardJustTaken = false;  // since the last retellKeyboardAfterHold
    std::unique_ptr<AccessibleControls> m_accessible;  // last: it goes before the rest of the window
};

// Shift state bits (1 Shift, 2 Ctrl, 4 Alt) from Qt's modifiers.
int shiftState(Qt::KeyboardModifiers modifiers);

} // namespace rt
