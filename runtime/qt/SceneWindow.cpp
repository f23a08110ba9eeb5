// SPDX-License-Identifier: GPL-3.0-or-later
// Scene windows: input goes into the runtime's queue, painting goes to the shared scene painter.
#include "runtime/qt/SceneWindow.h"

#include "runtime/Runtime.h"
#include "runtime/Scene.h"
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
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <cmath>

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

int virtualKeyCode(int key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return kKeyEnter;
    case Qt::Key_Escape: return kKeyEsc;
    case Qt::Key_Space: return kKeySpace;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;  // X11 names Shift+Tab Backtab; the shift state says Shift
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return kKeyUp;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return kKeyDown;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
    }
}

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

// Posts a key of the game's to the runtime, as coming from this window; keys the game has no
// code for go nowhere.
void postKey(Runtime& runtime, Scene& scene, const QKeyEvent& event, void (InputRouter::*deliver)(const InputSource&, int, int))
{
    const int code = virtualKeyCode(event.key());
    if (code == 0)
        return;
    const int shift = shiftState(event.modifiers());
    InputRouter& input = runtime.input();
    input.post([&input, deliver, source = InputSource::from(scene), code, shift] { (input.*deliver)(source, code, shift); });
}

} // namespace

SceneWindow::SceneWindow(Runtime& runtime, Scene& scene, HeldKeys& heldKeys, PictureStore& pictures, QPoint screenOrigin,
                         SceneWindow* owner)
    : m_runtime(runtime), m_scene(scene), m_screenOrigin(screenOrigin), m_heldKeys(heldKeys), m_pictures(pictures)
{
    // A window shown over another is its transient: window managers and compositors keep it above
    // its owner whatever is clicked, and Qt names the owner to X11 only for dialogue windows.
    Qt::WindowFlags flags = (owner ? Qt::Dialog : Qt::Window) | Qt::FramelessWindowHint;
    if (!scene.takesInput)
        flags |= Qt::WindowDoesNotAcceptFocus;
    setWindowFlags(flags);
    if (owner) {
        winId();
        windowHandle()->setTransientParent(owner->windowHandle());
    }
    // One task bar entry for the game, its play scene: not the backdrop, not a box over a scene.
    const bool overScene = owner && owner->scene().takesInput;
    m_boxOverScene = overScene && scene.takesInput;
    if (!scene.takesInput || overScene)
        keepOffTaskbar(*this);
    else if (owner)
        showAsNormalWindow(*this);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(scene.takesInput ? Qt::StrongFocus : Qt::NoFocus);
    setWindowTitle(titleFor(scene));
    // Scripts and window managers can still tell the scenes apart by their role.
    setWindowRole(QString::fromStdString(scene.name()));
    if (const QImage& icon = m_pictures.image(scene.icon); !icon.isNull())
        setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    syncGeometry();
}

SceneWindow::~SceneWindow()
{
    // The drawn controls' interfaces go first, while the window is still whole: an assistive
    // tool that asks meanwhile finds a window without controls.
    m_retired = true;
    m_accessible.reset();
}

void SceneWindow::syncGeometry()
{
    const QRect wanted(m_screenOrigin + QPoint(pixels(m_scene.left()), pixels(m_scene.top())),
                       QSize(pixels(m_scene.width()), pixels(m_scene.height())));
    if (size() != wanted.size())
        setFixedSize(wanted.size());
    if (pos() != wanted.topLeft())
        move(wanted.topLeft());
    const QString title = titleFor(m_scene);
    if (windowTitle() != title)
        setWindowTitle(title);
}

QString SceneWindow::titleFor(const Scene& scene)
{
    return scene.caption.empty() ? QStringLiteral("Tobi Game") : QString::fromStdString(scene.caption);
}

bool SceneWindow::recordScene()
{
    QByteArray record = recordPainting(size(), [&](QPainter& painter) { paintSceneWindow(painter, m_scene, m_pictures); });
    if (record == m_record)
        return false;
    m_record = std::move(record);
    m_frameShown = false;
    return true;
}

void SceneWindow::paintEvent(QPaintEvent*)
{
    ++m_paintCount;
    QPainter painter(this);
    // The painter may leave a device pixel of the corner untouched at a scale: it is black, never
    // whatever the window showed before.
    painter.fillRect(rect(), Qt::black);
    paintSceneWindow(painter, m_scene, m_pictures);
    m_frameShown = true;
}

void SceneWindow::keyPressEvent(QKeyEvent* event)
{
    // Auto-repeat presses are real key downs: a held key keeps sending them. But a key already
    // held when this window took the keyboard (Enter that closed the window before) is not
    // pressed here: its repeats would answer a box the player has not even seen.
    const bool repeat = m_heldKeys.pressIsRepeat(*event);
    if (!repeat) {
        m_keysDown.insert(event->key());
    } else if (!m_keysDown.contains(event->key())) {
        return;
    }
    postKey(m_runtime, m_scene, *event, &InputRouter::deliverKeyDown);
}

void SceneWindow::keyReleaseEvent(QKeyEvent* event)
{
    // X11 and Wayland pair every auto-repeat press with a release; a held key gets one key up.
    if (event->isAutoRepeat())
        return;
    m_heldKeys.released(event->key());
    m_keysDown.erase(event->key());
    postKey(m_runtime, m_scene, *event, &InputRouter::deliverKeyUp);
}

QPointF SceneWindow::clientOrigin() const
{
    // A maximised window shows no frame: its client area starts at its corner.
    if (m_scene.windowState == WindowState::Maximized)
        return {0, 0};
    const float frame = m_scene.frameThickness() / kTwipsPerPixel;
    return {frame, frame + m_scene.titleHeight() / kTwipsPerPixel};
}

QPointF SceneWindow::clientTwips(const QPointF& windowPos) const
{
    return (windowPos - clientOrigin()) * kTwipsPerPixel;
}

void SceneWindow::mousePressEvent(QMouseEvent* event)
{
    const QPointF client = clientTwips(event->position());
    const bool onTitle = m_scene.titleHeight() > 0 && client.y() < 0 && event->button() == Qt::LeftButton;
    if (!onTitle)
        return;
    // Wayland windows know neither their place nor the pointer's on the desktop: the compositor
    // moves them, if it agrees to.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        windowHandle()->startSystemMove();
        return;
    }
    m_dragOffset = event->globalPosition().toPoint() - pos();
}

void SceneWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragOffset) {
        // The window moves at once; the scene's place follows through the runtime's queue.
        const QPoint to = event->globalPosition().toPoint() - *m_dragOffset;
        move(to);
        const float left = float(to.x() - m_screenOrigin.x()) * kTwipsPerPixel;
        const float top = float(to.y() - m_screenOrigin.y()) * kTwipsPerPixel;
        m_runtime.input().post([&input = m_runtime.input(), source = InputSource::from(m_scene), left, top] {
            input.deliverMove(source, left, top);
        });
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
    m_runtime.input().post([&input = m_runtime.input(), source = InputSource::from(m_scene), button, shift, at] {
        input.deliverMouseUp(source, button, shift, float(at.x()), float(at.y()));
    });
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
    const QPointF below = clientOrigin() + QPointF(list.left, list.top + list.height) / kTwipsPerPixel;
    menu.setMinimumWidth(int(list.width / kTwipsPerPixel));
    // The menu only reports the choice; the runtime's dispatcher runs the list's handler.
    const QAction* chosen = nullptr;
    {
        const Waits::Guard wait(m_runtime.waits(), "Menu");
        chosen = menu.exec(mapToGlobal(below.toPoint()));
    }
    if (chosen)
        postChoice(chosen->text().toStdString());
}

void SceneWindow::postChoice(const std::string& item)
{
    if (m_retired)
        return;
    m_runtime.input().post([&input = m_runtime.input(), source = InputSource::from(m_scene), item] {
        input.deliverChoose(source, item);
    });
}

void SceneWindow::postPress(const std::string& buttonName)
{
    if (m_retired)
        return;
    m_runtime.input().post([&input = m_runtime.input(), source = InputSource::from(m_scene), buttonName] {
        input.deliverPress(source, buttonName);
    });
}

QRect SceneWindow::desktopRect(const Rect& twips) const
{
    const QPointF corner = clientOrigin() + QPointF(twips.left, twips.top) / kTwipsPerPixel;
    const QSizeF size = QSizeF(twips.width, twips.height) / kTwipsPerPixel;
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

void SceneWindow::retire()
{
    m_retired = true;
    m_accessible.reset();
    hide();
}

void SceneWindow::closeEvent(QCloseEvent* event)
{
    // Windows close when the game unloads their scene, never on the desktop's say-so: the
    // desktop's request goes to the scene, which may ask whether to quit.
    event->ignore();
    if (m_retired)
        return;
    m_runtime.input().post([&input = m_runtime.input(), source = InputSource::from(m_scene)] { input.deliverCloseRequest(source); });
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
    if (event->type() == QEvent::WindowActivate && m_accessible && QAccessible::isActive()) {
        // Qt tells the bus that the window is active after this; the control that has the
        // keyboard inside it is told after that, so a screen reader lands on the control.
        m_accessible->forgetFocus();
        QTimer::singleShot(0, this, [this] { syncAccessibility(); });
    }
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
