// SPDX-License-Identifier: GPL-3.0-or-later
// Scene windows: input goes into the runtime's queue, painting goes to the shared scene painter.
#include "runtime/qt/SceneWindow.h"

#include "runtime/Runtime.h"
#include "runtime/Scene.h"
#include "runtime/Trace.h"
#include "runtime/qt/KeyCodes.h"
#include "runtime/qt/PaintRecord.h"
#include "runtime/qt/Pictures.h"
#include "runtime/qt/ScenePainter.h"
#include "runtime/qt/X11Desktop.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

namespace rt {

namespace {

const Sprite* asSprite(const Control* c) { return c ? c->as<Sprite>() : nullptr; }

int pixels(float twips) { return int(std::lround(twips / kTwipsPerPixel)); }

int mouseButtonCode(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return kLeftButton;
    case Qt::RightButton: return kRightButton;
    case Qt::MiddleButton: return kMiddleButton;
    default: return 0;
    }
}

} // namespace

int shiftState(Qt::KeyboardModifiers modifiers)
{
    int shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= kShift;
    if (modifiers & Qt::ControlModifier)
        shift |= kCtrl;
    if (modifiers & Qt::AltModifier)
        shift |= kAlt;
    return shift;
}

namespace {

bool switchesScreen(const QKeyEvent& event)
{
    const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    return event.key() == Qt::Key_F11 || (enter && (event.modifiers() & Qt::AltModifier));
}

// Posts a key to the runtime, as coming from this window: every key has a code.
void postKey(Runtime& runtime, Scene& scene, const QKeyEvent& event, InputEvent::Kind kind)
{
    const int code = virtualKeyCode(PlatformKey::from(event));
    runtime.input().post(InputEvent::key(kind, InputSource::from(scene), code, shiftState(event.modifiers())));
}

} // namespace

SceneWindow::SceneWindow(Runtime& runtime, Scene& scene, HeldKeys& heldKeys, PictureStore& pictures, QPoint screenOrigin,
                         SceneWindow* owner, SceneWindow* stage, bool windowed)
    : QWidget(stage), m_runtime(runtime), m_scene(scene), m_screenOrigin(screenOrigin), m_heldKeys(heldKeys),
      m_pictures(pictures), m_windowed(windowed && isStageScene()), m_stage(isStageScene() && !stage)
{
    if (stage)
        setUpInsideStage();
    else
        setUpAsTopLevel(owner);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setWindowTitle(titleFor(scene));
    // Only a window of its own shows an icon (title bar, task bar); one inside the stage would
    // only send the desktop every size of it for nothing.
    if (!stage)
        if (const QIcon icon = m_pictures.icon(scene.icon); !icon.isNull())
            setWindowIcon(icon);
    syncGeometry();
}

void SceneWindow::setUpAsTopLevel(SceneWindow* owner)
{
    // A window shown over another is its transient: window managers and compositors keep it above
    // its owner whatever is clicked, and Qt names the owner to X11 only for dialogue windows.
    Qt::WindowFlags flags = owner ? Qt::Dialog : Qt::Window;
    // The game draws its frames itself; only the stage as an ordinary window has the desktop's.
    if (!m_windowed)
        flags |= Qt::FramelessWindowHint;
    if (!m_scene.takesInput && !isStageScene())
        flags |= Qt::WindowDoesNotAcceptFocus;
    setWindowFlags(flags);
    if (owner) {
        winId();
        windowHandle()->setTransientParent(owner->windowHandle());
    }
    // One task bar entry for the game: the stage, or before it the scene shown first.
    const bool overScene = owner && owner->scene().takesInput;
    m_boxOverScene = overScene && m_scene.takesInput;
    if ((!m_scene.takesInput && !isStageScene()) || overScene)
        keepOffTaskbar(*this);
    else if (owner)
        showAsNormalWindow(*this);
    // The stage takes no focus itself: a click inside it would move the keyboard away from the
    // scene that has it. Keys typed while no scene inside has it reach the stage's own scene.
    setFocusPolicy(m_scene.takesInput ? Qt::StrongFocus : Qt::NoFocus);
    // Scripts and window managers can still tell the scenes apart by their role.
    setWindowRole(QString::fromStdString(m_scene.name()));
}

void SceneWindow::setUpInsideStage()
{
    // A box over a play scene is a dialogue to screen readers, as it was as a window of its own.
    m_boxOverScene = m_scene.takesInput && std::any_of(m_runtime.scenes().shownBottomToTop().begin(),
                                                        m_runtime.scenes().shownBottomToTop().end(), [&](const Scene* s) {
                                                            return s != &m_scene && s->takesInput && s->visible();
                                                        });
    // Clicks never move the keyboard inside the stage: the game gives it to the scene that has input.
    setFocusPolicy(Qt::NoFocus);
    // On X11 each scene stays an X window of its own, named by its caption, so tools still find it.
    if (onX11()) {
        nameChildWindow(*this, titleFor(m_scene), QString::fromStdString(m_scene.name()));
        // Qt activates a native window that is clicked, which would take the keyboard from the box.
        windowHandle()->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    }
}

bool SceneWindow::blackUntilDrawn() const
{
    // On Wayland a pixel nobody drew is clear, not black, and Qt copies the whole of each frame.
    return isStage() && onX11() && drawsOnlyBlack();
}

bool SceneWindow::drawsOnlyBlack() const
{
    return m_scene.windowState == WindowState::Maximized && m_scene.backColor == kBlack && m_scene.controls().empty();
}

bool SceneWindow::isStageScene() const { return m_scene.windowState == WindowState::Maximized; }

SceneWindow::~SceneWindow()
{
    // The drawn controls' interfaces go first, while the window is still whole: an assistive
    // tool that asks meanwhile finds a window without controls.
    m_retired = true;
    m_accessible.reset();
}

void SceneWindow::syncGeometry()
{
    const int k = zoom();
    const QRect wanted(screenOrigin() + QPoint(pixels(m_scene.left()), pixels(m_scene.top())) * k, scenePixels() * k);
    if (m_windowed) {
        // The desktop places and sizes an ordinary window; it never gets smaller than the game.
        if (minimumSize() != wanted.size()) {
            setMinimumSize(wanted.size());
            resize(wanted.size());
        }
    } else if (size() != wanted.size())
        setFixedSize(wanted.size());
    // Once shown, a windowed stage stays where the desktop or the player put it: moving it would
    // also take it out of full screen.
    if (pos() != wanted.topLeft() && !(m_windowed && isVisible()))
        move(wanted.topLeft());
    const QString title = titleFor(m_scene);
    if (windowTitle() != title) {
        setWindowTitle(title);
        if (onStage() && onX11())
            nameChildWindow(*this, title, QString::fromStdString(m_scene.name()));
    }
}

QPoint SceneWindow::screenOrigin() const
{
    return onStage() ? static_cast<const SceneWindow*>(parentWidget())->centredGameScreen() : m_screenOrigin;
}

QSize SceneWindow::scenePixels() const { return {pixels(m_scene.width()), pixels(m_scene.height())}; }

QPoint SceneWindow::centredGameScreen() const
{
    const QSize game = scenePixels() * m_zoomInside;
    return QPoint(std::max(0, (width() - game.width()) / 2), std::max(0, (height() - game.height()) / 2));
}

void SceneWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The stage keeps the game screen centred: the scenes inside it follow.
    if (isStage()) {
        // Qt may keep the old store's memory for the new size, pixels and all: all of it is redrawn.
        if (m_paintCount > 0)
            m_drawnOn = rect();
        if (m_windowed) {
            const QSize game = scenePixels();
            m_zoomInside = std::max(1, std::min(width() / std::max(1, game.width()), height() / std::max(1, game.height())));
        }
        for (QObject* child : children())
            if (auto* window = dynamic_cast<SceneWindow*>(child))
                window->syncGeometry();
    }
}

int SceneWindow::zoom() const { return onStage() ? static_cast<const SceneWindow*>(parentWidget())->m_zoomInside : 1; }

bool SceneWindow::switchFullScreen()
{
    auto& stage = static_cast<SceneWindow&>(*window());
    const bool full = !stage.isFullScreen();
    // Full screen is the window manager's to grant: on an X server without one, nobody would, so
    // the stage takes the screen and gives it back itself.
    const bool byItself = onX11() && !windowManagerRuns();
    if (full) {
        stage.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        if (byItself) {
            stage.m_windowedPlace = stage.geometry();
            stage.setGeometry(stage.screen()->geometry());
        }
        stage.showFullScreen();
    } else {
        stage.showNormal();
        if (byItself && stage.m_windowedPlace.isValid())
            stage.setGeometry(stage.m_windowedPlace);
    }
    return full;
}

void SceneWindow::takeKeyboard()
{
    if (onStage()) {
        setFocus(Qt::OtherFocusReason);
        window()->raise();
        window()->activateWindow();
    } else {
        raise();
        activateWindow();
    }
}

QString SceneWindow::titleFor(const Scene& scene)
{
    return scene.caption.empty() ? QStringLiteral("Tobi Game") : QString::fromStdString(scene.caption);
}

bool SceneWindow::recordScene()
{
    PaintRecord record = recordPainting(size(), [&](QPainter& painter) {
        painter.scale(zoom(), zoom());
        paintSceneWindow(painter, m_scene, m_pictures);
    });
    const QRegion changed = changedArea(m_record, record, rect());
    if (changed.isEmpty())
        return false;
    m_record = std::move(record);
    m_unpainted += changed;
    m_frameShown = false;
    return true;
}

void SceneWindow::paintChanges(bool now)
{
    const QRegion changed = m_unpainted.isEmpty() ? QRegion(rect()) : m_unpainted;
    if (now)
        repaint(changed);
    else
        update(changed);
}

void SceneWindow::paintEvent(QPaintEvent* event)
{
    ++m_paintCount;
    QPainter painter(this);
    if (blackUntilDrawn()) {
        // A black screen takes no memory: only the store's pages that scenes drew on are touched.
        for (const QRect& area : event->region() & m_drawnOn)
            painter.fillRect(area, Qt::black);
        m_unpainted -= event->region();
        m_frameShown = m_unpainted.isEmpty();
        return;
    }
    if (onStage())
        static_cast<SceneWindow*>(parentWidget())->m_drawnOn += geometry();
    // The painter may leave a device pixel of the corner untouched at a scale: it is black, never
    // whatever the window showed before.
    painter.fillRect(rect(), Qt::black);
    painter.scale(zoom(), zoom());
    // Qt clips the painter to the area asked for; controls wholly outside it are not drawn.
    const QRegion& asked = event->region();
    paintSceneWindow(painter, m_scene, m_pictures, &asked);
    m_unpainted -= asked;
    m_frameShown = m_unpainted.isEmpty();
}

SceneWindow& SceneWindow::keyboardWindow()
{
    // X11 reports a key on the window under the pointer when it lies inside the focused one: inside
    // the stage a key belongs to the scene that has the keyboard, wherever the pointer is.
    if (!onStage() && !isStage())
        return *this;
    auto* focused = dynamic_cast<SceneWindow*>(window()->focusWidget());
    return focused && !focused->m_retired ? *focused : static_cast<SceneWindow&>(*window());
}

void SceneWindow::keyPressEvent(QKeyEvent* event) { keyboardWindow().keyPressed(*event); }

void SceneWindow::keyReleaseEvent(QKeyEvent* event) { keyboardWindow().keyReleased(*event); }

void SceneWindow::keyPressed(const QKeyEvent& event)
{
    // F11 and Alt+Enter switch the stage between full screen and a window; no scene sees them.
    if (switchesScreen(event) && (onStage() || isStage())) {
        if (!event.isAutoRepeat() && !m_heldKeys.pressIsRepeat(event))
            m_runtime.trace(traceline::fullScreen(switchFullScreen()));
        return;
    }
    // Auto-repeat presses are real key downs: a held key keeps sending them. But a key already
    // held when this window took the keyboard (Enter that closed the window before) is not
    // pressed here: its repeats would answer a box the player has not even seen.
    const bool repeat = m_heldKeys.pressIsRepeat(event);
    if (!repeat) {
        m_keysDown.insert(event.key());
    } else if (!m_keysDown.contains(event.key())) {
        return;
    }
    postKey(m_runtime, m_scene, event, InputEvent::Kind::KeyDown);
}

void SceneWindow::keyReleased(const QKeyEvent& event)
{
    if (switchesScreen(event) && (onStage() || isStage())) {
        if (!event.isAutoRepeat())
            m_heldKeys.released(event.key());
        return;
    }
    // X11 and Wayland pair every auto-repeat press with a release; a held key gets one key up.
    if (event.isAutoRepeat())
        return;
    m_heldKeys.released(event.key());
    m_keysDown.erase(event.key());
    postKey(m_runtime, m_scene, event, InputEvent::Kind::KeyUp);
}

QPointF SceneWindow::clientOrigin() const
{
    // A maximised window shows no frame: its client area starts at its corner.
    if (m_scene.windowState == WindowState::Maximized)
        return {0, 0};
    const float frame = m_scene.frameThickness() / kTwipsPerPixel;
    return QPointF(frame, frame + m_scene.titleHeight() / kTwipsPerPixel) * zoom();
}

QPointF SceneWindow::clientTwips(const QPointF& windowPos) const
{
    return (windowPos - clientOrigin()) / zoom() * kTwipsPerPixel;
}

void SceneWindow::mousePressEvent(QMouseEvent* event)
{
    const QPointF client = clientTwips(event->position());
    const bool onTitle = m_scene.titleHeight() > 0 && client.y() < 0 && event->button() == Qt::LeftButton;
    if (!onTitle)
        return;
    // Wayland windows know neither their place nor the pointer's on the desktop: the compositor
    // moves them, if it agrees to. Inside the stage the game moves its scenes itself.
    if (!onStage() && QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        windowHandle()->startSystemMove();
        return;
    }
    m_dragOffset = placePoint(*event) - pos();
}

QPoint SceneWindow::placePoint(const QMouseEvent& event) const
{
    const QPoint global = event.globalPosition().toPoint();
    return onStage() ? parentWidget()->mapFromGlobal(global) : global;
}

void SceneWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragOffset) {
        // The window moves at once; the scene's place follows through the runtime's queue.
        const QPoint to = placePoint(*event) - *m_dragOffset;
        move(to);
        const float left = float(to.x() - screenOrigin().x()) / float(zoom()) * kTwipsPerPixel;
        const float top = float(to.y() - screenOrigin().y()) / float(zoom()) * kTwipsPerPixel;
        m_runtime.input().post(InputEvent::move(InputSource::from(m_scene), left, top));
        return;
    }
    updateCursor(event->position());
}

void SceneWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragOffset) {
        m_dragOffset.reset();
        return;
    }
    const int button = mouseButtonCode(event->button());
    if (button == 0)
        return;
    const QPointF at = clientTwips(event->position());
    const int shift = shiftState(event->modifiers());
    // Raw input only: the runtime finds what is under the point when it delivers the click.
    m_runtime.input().post(InputEvent::click(InputSource::from(m_scene), button, shift, float(at.x()), float(at.y())));
}

void SceneWindow::openChoices(ChoiceList& list)
{
    QMenu menu(this);
    menu.setFont(toQFont(list.font));
    for (const std::string& item : list.items) {
        QAction* action = menu.addAction(QString::fromStdString(item));
        if (item == list.text)
            menu.setActiveAction(action);
    }
    const QPointF below = clientOrigin() + QPointF(list.left, list.top + list.height) / kTwipsPerPixel * zoom();
    menu.setMinimumWidth(int(list.width / kTwipsPerPixel) * zoom());
    // The menu only reports the choice; the runtime's dispatcher runs the list's handler.
    const QAction* chosen = nullptr;
    {
        const Waits::Guard wait(m_runtime.waits(), "Menu");
        const InputRouter::PlatformWindow open(m_runtime.input());
        chosen = menu.exec(mapToGlobal(below.toPoint()));
    }
    if (chosen)
        postChoice(chosen->text().toStdString());
}

void SceneWindow::postChoice(const std::string& item)
{
    if (m_retired)
        return;
    m_runtime.input().post(InputEvent::named(InputEvent::Kind::Choose, InputSource::from(m_scene), item));
}

void SceneWindow::postPress(const std::string& buttonName)
{
    if (m_retired)
        return;
    m_runtime.input().post(InputEvent::named(InputEvent::Kind::Press, InputSource::from(m_scene), buttonName));
}

void SceneWindow::postClick(float x, float y)
{
    const InputSource source = InputSource::from(m_scene);
    if (m_retired || !m_runtime.input().takesAskedInput(source))
        return;
    m_runtime.input().post(InputEvent::click(source, kLeftButton, 0, x, y));
}

QRect SceneWindow::desktopRect(const Rect& twips) const
{
    const QPointF corner = clientOrigin() + QPointF(twips.left, twips.top) / kTwipsPerPixel * zoom();
    const QSizeF size = QSizeF(twips.width, twips.height) / kTwipsPerPixel * zoom();
    return QRect(mapToGlobal(corner.toPoint()), size.toSize());
}

QPointF SceneWindow::twipsAt(QPoint desktopPoint) const { return clientTwips(QPointF(mapFromGlobal(desktopPoint))); }

AccessibleControls* SceneWindow::accessibleControls()
{
    if (m_retired)
        return nullptr;
    if (!m_accessible)
        m_accessible = std::make_unique<AccessibleControls>(*this);
    return m_accessible.get();
}

void SceneWindow::syncAccessibility()
{
    if (m_retired || !QAccessible::isActive())
        return;
    accessibleControls()->sync();
}

void SceneWindow::retire(bool hideNow)
{
    m_retired = true;
    m_accessible.reset();
    if (hideNow)
        hide();
}

void SceneWindow::closeEvent(QCloseEvent* event)
{
    // Windows close when the game unloads their scene, never on the desktop's say-so: the
    // desktop's request goes to the scene, which may ask whether to quit.
    event->ignore();
    if (m_retired)
        return;
    m_runtime.input().post(InputEvent::named(InputEvent::Kind::Close, InputSource::from(m_scene), {}));
}

bool SceneWindow::focusNextPrevChild(bool)
{
    // Tab is the game's key (it moves the keyboard between a scene's controls), never Qt's.
    return false;
}

void SceneWindow::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    m_keyboardJustTaken = true;
    announceKeyboardControlSoon();
}

void SceneWindow::retellKeyboardAfterHold()
{
    if (!std::exchange(m_keyboardJustTaken, false) || m_retired || !QAccessible::isActive())
        return;
    QTimer::singleShot(0, this, [this] {
        if (m_retired || !hasFocus())
            return;
        if (accessibleControls()->focused()) {
            announceKeyboardControlSoon();
            return;
        }
        QAccessibleEvent event(this, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    });
}

void SceneWindow::announceKeyboardControlSoon()
{
    if (m_retired || !QAccessible::isActive())
        return;
    accessibleControls()->forgetFocus();
    QTimer::singleShot(0, this, [this] { syncAccessibility(); });
}

void SceneWindow::focusOutEvent(QFocusEvent* event)
{
    // Keys held while the keyboard is elsewhere are no longer this window's.
    m_keysDown.clear();
    QWidget::focusOutEvent(event);
}

void SceneWindow::updateCursor(const QPointF& windowPos)
{
    const QPointF at = clientTwips(windowPos);
    std::string name = m_scene.mouseIcon;
    if (auto* sprite = asSprite(m_scene.controlAt(float(at.x()), float(at.y()))); sprite && !sprite->mouseIcon.empty())
        name = sprite->mouseIcon;
    if (name == m_cursorName)
        return;
    m_cursorName = name;
    if (auto cursor = m_pictures.cursor(name))
        setCursor(*cursor);
    else
        unsetCursor();
}

bool SceneWindow::event(QEvent* event)
{
    // A retired window may outlive its scene: nothing may reach the scene through it.
    if (m_retired) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Close:
        case QEvent::ToolTip:
        case QEvent::Paint:
            event->ignore();
            return true;
        default:
            break;
        }
    }
    // Qt tells the bus that the window is active after this.
    if (event->type() == QEvent::WindowActivate)
        announceKeyboardControlSoon();
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QPointF at = clientTwips(help->pos());
        auto* sprite = asSprite(m_scene.controlAt(float(at.x()), float(at.y())));
        if (sprite && !sprite->toolTipText.empty())
            QToolTip::showText(help->globalPos(), QString::fromStdString(sprite->toolTipText), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

} // namespace rt
