// SPDX-License-Identifier: GPL-3.0-or-later
// The real backend: the desktop's windows and clock. Waiting blocks in Qt's event wait until
// input arrives or the next timer is due, so an idle game sleeps.
#include "runtime/qt/QtBackend.h"

#include "runtime/qt/ProgramFolder.h"
#include "runtime/qt/Pictures.h"
#include "runtime/qt/SceneAccessibility.h"
#include "runtime/qt/SceneWindow.h"
#include "runtime/qt/X11Desktop.h"
#include "runtime/qt/X11Keyboard.h"
#include "runtime/Audio.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIcon>
#include <QPixmap>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

namespace rt {

namespace {

// A game pump sleeps until input or the next timer, but at most this long: a wait loop sees
// its condition again now and then even when nothing at all happens, and never spins.
constexpr double kPumpNapMs = 1000;
// How long a newly shown window may take to be mapped before the game goes on without it.
constexpr double kExposeWaitMs = 500;
// The game's icon among the pictures: the figure holding up the game's title.
constexpr const char* kGameIcon = "icon";
// A timer this late or later no longer ticks at its own time: the game's time jumps to the real
// clock, and the timer ticks once (a machine too slow for the game never falls ever further behind).
constexpr double kLongestCatchUpMs = 100;
// A wake-up timer's longest wait; the loop simply waits again if the deadline is further off.
constexpr double kLongestNapMs = 3'600'000;

QRect startScreenGeometry()
{
    QScreen* screen = screenWithPointer();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

// Window managers cut a title that is wider than its window ("Are y… ame"): the box is made wide
// enough for its title as the desktop shows it (with the game's name after it), in a bold title
// font, beside the window manager's icon and buttons.
void widenForTitle(QMessageBox& box)
{
    constexpr int kTitleBarButtons = 160;
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    QString shown = box.windowTitle();
    if (const QString name = QGuiApplication::applicationDisplayName(); !name.isEmpty() && !shown.contains(name))
        shown += QStringLiteral(" \u2014 ") + name;
    const int wanted = QFontMetrics(font).horizontalAdvance(shown) + kTitleBarButtons;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(std::make_unique<QSpacerItem>(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Expanding).release(),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

// The desktop's message box, centred on the window it belongs to once its size is known.
class MessageBox final : public QMessageBox {
public:
    explicit MessageBox(QWidget* owner) : QMessageBox(owner) {}

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);  // fixes the box's size
        if (const QWidget* owner = parentWidget())
            move(owner->frameGeometry().center() - rect().center());
    }
};

} // namespace

QScreen* screenWithPointer()
{
    if (QScreen* screen = QGuiApplication::screenAt(QCursor::pos()))
        return screen;
    return QGuiApplication::primaryScreen();
}

QtBackend::QtBackend(std::unique_ptr<Audio> audio, std::string programFolder)
    : m_audio(std::move(audio)), m_folder(std::move(programFolder)), m_screen(startScreenGeometry())
{
    m_clock.start();
    m_wake.setSingleShot(true);
    m_wake.setTimerType(Qt::PreciseTimer);
    askForDetectableAutoRepeat();
    installSceneAccessibility();
    m_pictures.decodeAllInBackground();
    // A window without an icon of its own shows the game's in the task bar and window list.
    if (const QImage& icon = m_pictures.image(kGameIcon); !icon.isNull())
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon)));
}

QtBackend::~QtBackend() = default;

double QtBackend::realNowMs() const { return double(m_clock.nsecsElapsed()) / 1e6; }

void QtBackend::startClock()
{
    m_clock.restart();
    m_gameNow = 0;
}

void QtBackend::waitForEvents(double deadlineMs)
{
    m_retired.clear();
    while (!m_runtime->input().hasPendingInput() && realNowMs() < deadlineMs)
        sleepUntil(deadlineMs, QEventLoop::AllEvents);
    catchUp(deadlineMs);
}

void QtBackend::catchUp(double deadlineMs)
{
    const double real = realNowMs();
    const double target = real - deadlineMs > kLongestCatchUpMs ? real : std::min(real, deadlineMs);
    m_gameNow = std::max(m_gameNow, target);
}

// One sleep in Qt's event wait, ended by any event or by the deadline.
void QtBackend::sleepUntil(double deadlineMs, QEventLoop::ProcessEventsFlags flags)
{
    if (deadlineMs != kNever)
        m_wake.start(int(std::ceil(std::clamp(deadlineMs - realNowMs(), 0.0, kLongestNapMs))));
    QCoreApplication::processEvents(flags | QEventLoop::WaitForMoreEvents);
    m_wake.stop();
}

void QtBackend::pumpEvents(double deadlineMs)
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (!m_runtime->input().hasPendingInput())
        waitForEvents(std::min(deadlineMs, realNowMs() + kPumpNapMs));
    else
        catchUp(deadlineMs);
}

int QtBackend::messageBox(const std::string& prompt, int flags, const std::optional<std::string>& title)
{
    // The box belongs to the window that has input: the desktop centres it on that window, keeps
    // it above and groups it there, with no task bar entry of its own.
    Scene* input = m_runtime->scenes().inputWindow();
    SceneWindow* owner = input ? windowOf(*input) : nullptr;
    MessageBox box(owner);
    box.setText(QString::fromStdString(prompt));
    box.setWindowTitle(title ? QString::fromStdString(*title) : QGuiApplication::applicationDisplayName());
    // A question needs no minimise or maximise button; the close button answers as Esc does.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    switch (flags & 0x70) {
    case kMbError: box.setIcon(QMessageBox::Critical); break;
    case kMbQuestion: box.setIcon(QMessageBox::Question); break;
    case kMbWarning: box.setIcon(QMessageBox::Warning); break;
    case 64: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    const bool yesNo = (flags & 0x7) == kMbYesNo;
    box.setStandardButtons(yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
    widenForTitle(box);
    if (owner)
        keepOffTaskbar(box);
    // Timers stand still while the box is open: the runtime's dispatcher is not running.
    const int answer = box.exec();
    // The box held the thread: the game's time jumps to now, and timers that fell due tick once.
    m_gameNow = std::max(m_gameNow, realNowMs());
    // The keyboard goes back to the window that had it; without a window manager nobody else
    // gives it back.
    if (owner) {
        owner->raise();
        owner->activateWindow();
    }
    if (yesNo)
        return answer == QMessageBox::Yes ? kIdYes : kIdNo;
    return kIdOk;
}

double QtBackend::random() { return std::uniform_real_distribution<double>(0.0, 1.0)(m_random); }

void QtBackend::randomize()
{
    m_random.seed(unsigned(std::chrono::steady_clock::now().time_since_epoch().count()));
}

float QtBackend::screenWidthTwips() { return float(m_screen.width()) * kTwipsPerPixel; }
float QtBackend::screenHeightTwips() { return float(m_screen.height()) * kTwipsPerPixel; }

void QtBackend::sceneShown(Scene& scene, bool)
{
    auto& window = m_windows[&scene];
    if (!window) {
        window = std::make_unique<SceneWindow>(*m_runtime, scene, m_heldKeys, m_pictures, m_screen.topLeft(),
                                               windowBelow(scene));
        // A click on a choice list opens the desktop's menu of its items.
        for (Control* c : scene.controls())
            if (auto* list = c->as<ChoiceList>())
                list->onOpen = [w = window.get()](ChoiceList& l) { w->openChoices(l); };
    }
    window->syncGeometry();
    if (!window->isVisible())
        window->show();
    if (scene.takesInput) {
        window->raise();
        window->activateWindow();
    }
    // The window is mapped and painted while the loop waits for the scene's first tick; the
    // story does not wait for the desktop, so its times stay those of a replay. Before the thread
    // is held (present), every window is exposed and painted.
    window->update();
}

SceneWindow* QtBackend::windowBelow(const Scene& scene) const
{
    const std::vector<Scene*>& shown = m_runtime->scenes().shownBottomToTop();
    auto it = std::find(shown.rbegin(), shown.rend(), &scene);
    if (it == shown.rend())
        return nullptr;
    for (++it; it != shown.rend(); ++it)
        if (SceneWindow* window = windowOf(**it))
            return window;
    return nullptr;
}

void QtBackend::waitUntilExposed(SceneWindow& window)
{
    QWindow* handle = window.windowHandle();
    const double deadline = realNowMs() + kExposeWaitMs;
    // Input stays queued meanwhile: it reaches the game in order, after this.
    while (handle && !handle->isExposed() && realNowMs() < deadline)
        sleepUntil(deadline, QEventLoop::ExcludeUserInputEvents);
}

void QtBackend::present()
{
    for (auto& [scene, window] : m_windows) {
        if (!scene->visible())
            continue;
        window->syncGeometry();
        if (!window->isVisible())
            window->show();
        waitUntilExposed(*window);
        if (window->recordScene() || !window->frameShown())
            window->repaint();
        window->syncAccessibility();
    }
}

void QtBackend::sceneUnloaded(Scene& scene)
{
    // The window goes off the screen at once; it is destroyed when the loop next waits, so that
    // tearing it down does not hold up the scene that follows.
    if (auto found = m_windows.find(&scene); found != m_windows.end()) {
        found->second->retire();
        m_retired.push_back(std::move(found->second));
        m_windows.erase(found);
    }
    // The keyboard goes back to the window that now has input (the scene behind a closed box).
    if (Scene* top = m_runtime->scenes().inputWindow()) {
        if (SceneWindow* window = windowOf(*top)) {
            window->raise();
            window->activateWindow();
        }
    }
}

void QtBackend::refresh()
{
    for (auto& [scene, window] : m_windows) {
        if (!scene->visible())
            continue;
        window->syncGeometry();
        if (window->recordScene())
            window->update();
        window->syncAccessibility();
    }
}

void QtBackend::bringToFront()
{
    for (Scene* scene : m_runtime->scenes().shownBottomToTop()) {
        if (SceneWindow* window = windowOf(*scene)) {
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
            window->raise();
        }
    }
    if (Scene* top = m_runtime->scenes().inputWindow())
        if (SceneWindow* window = windowOf(*top))
            window->activateWindow();
}

void QtBackend::trace(const std::string& line)
{
    if (m_traceSink)
        m_traceSink(realNowMs(), line);
}

// The effect plays on the device; the wait is the game's own, so it lasts the file's length on
// the game's clock: device latency, buffering and a stalled device change nothing, as in a replay.
void QtBackend::HeldAudio::playEffect(const std::string& path, bool wait)
{
    m_backend.trace(traceline::sound(soundName(path), wait));
    m_backend.m_audio->playEffect(path, false);
    if (!wait)
        return;
    const double until = m_backend.m_gameNow + m_backend.m_audio->effectLengthMs(path);
    for (double left = until - m_backend.realNowMs(); left > 0; left = until - m_backend.realNowMs())
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(left));
    m_backend.m_gameNow = std::max(m_backend.m_gameNow, until);
}

void QtBackend::HeldAudio::setMusic(const std::string& path)
{
    m_backend.trace(traceline::music(soundName(path)));
    m_backend.m_audio->setMusic(path);
}

void QtBackend::HeldAudio::setMusicEnabled(bool on)
{
    m_backend.trace(traceline::musicSwitched(on));
    m_backend.m_audio->setMusicEnabled(on);
}

std::optional<PixelSize> QtBackend::pictureSize(const std::string& name) { return m_pictures.size(name); }

SceneWindow* QtBackend::windowOf(const Scene& scene) const
{
    auto found = m_windows.find(&scene);
    return found == m_windows.end() ? nullptr : found->second.get();
}

} // namespace rt
