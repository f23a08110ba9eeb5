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

namespace rt {

namespace {

// A game pump sleeps until input or the next timer, but at most this long: a wait loop sees
// its condition again now and then even when nothing at all happens, and never spins.
constexpr double kPumpNapMs = 1000;
// A waiting cue's hold past its length while the mixer still plays it: two of the mixer's
// buffers (1024 frames at 44.1 kHz each); then how often the mixer is asked meanwhile.
constexpr double kLongestMixerLagMs = 50;
constexpr double kMixerPollMs = 1;
// How long a newly shown window may take to be mapped before the game goes on without it.
constexpr double kExposeWaitMs = 500;
// The game's icon among the pictures: the figure holding up the game's title.
constexpr const char* kGameIcon = "icon";
// A wake-up timer's longest wait; the loop simply waits again if the deadline is further off.
constexpr double kLongestNapMs = 3'600'000;
// How often the audio device is looked at: one lost with the sound server is opened again.
constexpr int kAudioWatchMs = 1000;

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
    MessageBox(QWidget* owner, const QWidget* centredOn) : QMessageBox(owner), m_centredOn(centredOn) {}

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);  // fixes the box's size
        if (m_centredOn)
            move(m_centredOn->mapToGlobal(m_centredOn->rect().center()) - rect().center());
    }

private:
    const QWidget* m_centredOn;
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
    QObject::connect(&m_audioWatch, &QTimer::timeout, [this] { m_audio->reopenIfLost(); });
    m_audioWatch.start(kAudioWatchMs);
    askForDetectableAutoRepeat();
    installSceneAccessibility();
    // A window without an icon of its own shows the game's in the task bar and window list.
    if (const QIcon icon = m_pictures.icon(kGameIcon); !icon.isNull())
        QApplication::setWindowIcon(icon);
}

QtBackend::~QtBackend()
{
    for (auto& [scene, window] : m_windows)
        if (window->isStage())
            letGoOfScenesInside(*window);
    for (auto& window : m_retired)
        if (window->isStage())
            letGoOfScenesInside(*window);
    m_retired.clear();
    m_windows.clear();
}

// Qt deletes a widget's children with it, but the backend owns every scene's window: a stage that
// goes first lets go of the windows still inside it.
void QtBackend::letGoOfScenesInside(SceneWindow& stage)
{
    // A copy: letting a window go takes it out of the stage's list.
    const QObjectList children = stage.children();  // NOLINT(performance-unnecessary-copy-initialization)
    for (QObject* child : children) {
        if (auto* window = dynamic_cast<SceneWindow*>(child)) {
            window->hide();
            window->setParent(nullptr);
        }
    }
}

double QtBackend::realNowMs() const { return double(m_clock.nsecsElapsed()) / 1e6; }

void QtBackend::startClock()
{
    m_clock.restart();
    m_game.restart();
}

void QtBackend::waitForEvents(double deadlineMs)
{
    releaseRetired();
    while (!m_runtime->input().hasPendingInput() && realNowMs() < deadlineMs) {
        decodeAheadOnceShown();
        // A window left on the screen is looked at again when the exposure it waits for comes;
        // pictures waiting to be decoded ahead, once the windows have shown their first frames.
        double wakeMs = m_retired.empty() ? deadlineMs : std::min(deadlineMs, m_retiredAt + kExposeWaitMs);
        if (m_picturesAhead)
            wakeMs = std::min(wakeMs, realNowMs() + kDecodeAheadLookMs);
        sleepUntil(wakeMs, QEventLoop::AllEvents);
        releaseRetired();
    }
    m_game.afterWait(deadlineMs);
}

void QtBackend::releaseRetired()
{
    // A window still on the screen (the picker) stays there until the windows shown after it are
    // exposed, so the desktop never shows between them; the game never waits for that.
    const bool retiredOnScreen = std::any_of(m_retired.begin(), m_retired.end(), [](const auto& w) { return w->isVisible(); });
    if (retiredOnScreen && realNowMs() < m_retiredAt + kExposeWaitMs)
        for (auto& [scene, window] : m_windows)
            if (scene->visible() && window->isWindow() && window->isVisible() && window->windowHandle()
                && !window->windowHandle()->isExposed())
                return;
    m_retired.clear();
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
        m_game.afterWait(deadlineMs);
}

int QtBackend::messageBox(const std::string& prompt, int flags, const std::optional<std::string>& title)
{
    // The box belongs to the window that has input: the desktop centres it on that window, keeps
    // it above and groups it there, with no task bar entry of its own.
    Scene* input = m_runtime->scenes().inputWindow();
    SceneWindow* inputWindow = input ? windowOf(*input) : nullptr;
    // Inside the stage the box belongs to the stage, and is centred on the scene that has input.
    QWidget* owner = inputWindow ? inputWindow->window() : nullptr;
    MessageBox box(owner, inputWindow);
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
    m_game.jump();
    // The keyboard goes back to the window that had it; without a window manager nobody else
    // gives it back.
    if (inputWindow)
        inputWindow->takeKeyboard();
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

void QtBackend::setWindowed(bool windowed)
{
    m_windowed = windowed;
    if (windowed)
        m_screen.setSize(m_screen.size().boundedTo(QSize(1024, 768)));
}

void QtBackend::sceneShown(Scene& scene, bool)
{
    auto& window = m_windows[&scene];
    if (!window) {
        SceneWindow* stage = stageFor(scene);
        window = std::make_unique<SceneWindow>(*m_runtime, scene, m_heldKeys, m_pictures,
                                               stage ? QPoint() : m_screen.topLeft(), stage ? nullptr : windowBelow(scene),
                                               stage, m_windowed);
        // A click on a choice list opens the desktop's menu of its items.
        for (Control* c : scene.controls())
            if (auto* list = c->as<ChoiceList>())
                list->onOpen = [w = window.get()](ChoiceList& l) { w->openChoices(l); };
    }
    window->syncGeometry();
    if (!window->isVisible())
        showWindow(*window);
    stackInShownOrder();
    if (scene.takesInput)
        window->takeKeyboard();
    // The window is mapped and painted while the loop waits for the scene's first tick; the
    // story does not wait for the desktop, so its times stay those of a replay. Before the thread
    // is held (present), every window is exposed and painted.
    window->update();
}

void QtBackend::showWindow(SceneWindow& window)
{
    // On Wayland only the compositor places windows: the stage asks for the whole screen.
    if (window.isStage() && !m_windowed && QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        window.showFullScreen();
    else
        window.show();
}

SceneWindow* QtBackend::stageFor(const Scene& scene) const
{
    if (scene.windowState == WindowState::Maximized)
        return nullptr;
    for (const Scene* shown : m_runtime->scenes().shownBottomToTop())
        if (SceneWindow* window = windowOf(*shown); window && window->isStage())
            return window;
    return nullptr;
}

void QtBackend::stackInShownOrder()
{
    // Inside the stage, later shown scenes lie over earlier ones, as the runtime keeps them.
    for (const Scene* shown : m_runtime->scenes().shownBottomToTop())
        if (SceneWindow* window = windowOf(*shown); window && window->onStage())
            window->raise();
}

SceneWindow* QtBackend::windowBelow(const Scene& scene) const
{
    const std::vector<Scene*>& shown = m_runtime->scenes().shownBottomToTop();
    auto it = std::find(shown.rbegin(), shown.rend(), &scene);
    if (it == shown.rend())
        return nullptr;
    for (++it; it != shown.rend(); ++it)
        if (SceneWindow* window = windowOf(**it); window && !window->onStage())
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
            showWindow(*window);
        waitUntilExposed(*window);
        if (window->recordScene() || !window->frameShown())
            window->paintChanges(true);
        window->syncAccessibility();
        window->retellKeyboardAfterHold();
    }
}

void QtBackend::sceneUnloaded(Scene& scene)
{
    // The window goes off the screen at once; it is destroyed when the loop next waits, so that
    // tearing it down does not hold up the scene that follows.
    if (auto found = m_windows.find(&scene); found != m_windows.end()) {
        // A top-level window (the picker) stays on the screen until the windows that follow it are:
        // the desktop behind never shows between the picker and the stage.
        found->second->retire(found->second->onStage());
        if (found->second->isStage())
            letGoOfScenesInside(*found->second);
        m_retired.push_back(std::move(found->second));
        m_retiredAt = realNowMs();
        m_windows.erase(found);
    }
    // The keyboard goes back to the window that now has input (the scene behind a closed box).
    if (Scene* top = m_runtime->scenes().inputWindow())
        if (SceneWindow* window = windowOf(*top))
            window->takeKeyboard();
}

void QtBackend::refresh()
{
    for (auto& [scene, window] : m_windows) {
        if (!scene->visible())
            continue;
        window->syncGeometry();
        if (window->recordScene())
            window->paintChanges(false);
        window->syncAccessibility();
    }
}

void QtBackend::bringToFront()
{
    for (Scene* scene : m_runtime->scenes().shownBottomToTop()) {
        if (SceneWindow* window = windowOf(*scene); window && !window->onStage()) {
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
            window->raise();
        }
    }
    if (Scene* top = m_runtime->scenes().inputWindow())
        if (SceneWindow* window = windowOf(*top))
            window->takeKeyboard();
}

void QtBackend::trace(const std::string& line)
{
    if (m_traceSink)
        m_traceSink(realNowMs(), line);
}

// The effect plays on the device; the wait is the game's own, so it lasts at least the file's
// length from the moment the device took it. A sound starts with the mixer's next buffer, so the
// hold goes on until the mixer has taken the cue's last sample (up to a buffer more): the next
// effect, which cuts this one off, never starts before it is heard to its end. A stalled device
// holds the game no longer than kLongestMixerLagMs past the length.
// No code of the game runs meanwhile, but the platform's side does: keys and clicks stay queued for
// after the cue, while the windows repaint and a screen reader's questions are answered (held
// silent, the game left Orca to give up on a scene's name and say "frame" alone).
void QtBackend::HeldAudio::playEffect(const std::string& path, bool wait)
{
    m_backend.trace(traceline::sound(soundName(path), wait));
    Audio& device = *m_backend.m_audio;
    device.playEffect(path, false);
    if (!wait)
        return;
    const double from = m_backend.realNowMs();
    const double heard = from + std::max(0.0, device.effectLengthMs(path));
    const double latest = heard + kLongestMixerLagMs;
    while (m_backend.realNowMs() < heard)
        m_backend.sleepUntil(heard, QEventLoop::ExcludeUserInputEvents);
    while (device.effectPlaying() && m_backend.realNowMs() < latest)
        m_backend.sleepUntil(std::min(latest, m_backend.realNowMs() + kMixerPollMs), QEventLoop::ExcludeUserInputEvents);
    m_backend.m_game.held(m_backend.realNowMs() - from);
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

void QtBackend::picturesWanted(const std::set<std::string>& ahead, const std::set<std::string>& loaded)
{
    std::set<std::string> kept = loaded;
    kept.insert(ahead.begin(), ahead.end());
    m_pictures.keepOnly(kept);
    m_picturesAhead = ahead;
    m_picturesAheadAt = realNowMs();
}

void QtBackend::decodeAheadOnceShown()
{
    if (!m_picturesAhead)
        return;
    const bool shown = std::all_of(m_windows.begin(), m_windows.end(),
                                   [](const auto& entry) { return !entry.first->visible() || entry.second->frameShown(); });
    if (!shown && realNowMs() - m_picturesAheadAt < kDecodeAheadLatestMs)
        return;
    m_pictures.decodeAhead(*m_picturesAhead);
    m_picturesAhead.reset();
}

SceneWindow* QtBackend::windowOf(const Scene& scene) const
{
    auto found = m_windows.find(&scene);
    return found == m_windows.end() ? nullptr : found->second.get();
}

} // namespace rt
