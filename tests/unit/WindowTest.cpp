// SPDX-License-Identifier: GPL-3.0-or-later
// The real windows' side of the rules: auto-repeat releases are dropped so a held key gives
// repeated key downs and one key up, every key reaches the scene, and the painter keeps text
// inside its label and title bar.
#include "Harness.h"

#include "runtime/Scene.h"
#include "sound/Suoni.h"
#include "runtime/qt/KeyCodes.h"
#include "runtime/qt/PaintRecord.h"
#include "runtime/qt/Pictures.h"
#include "runtime/qt/QtBackend.h"
#include "runtime/qt/SceneWindow.h"
#include "runtime/qt/ScenePainter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace rt;

namespace {

class Keys final : public Scene {
public:
    static constexpr const char* kName = "Keys";
    explicit Keys(Runtime& rt) : Scene(rt, kName) {}
    void keyDown(int code, int shift) override { log.push_back("down " + std::to_string(code) + " " + std::to_string(shift)); }
    void keyUp(int code, int shift) override { log.push_back("up " + std::to_string(code) + " " + std::to_string(shift)); }
    std::vector<std::string> log;
};

// A scene shown in a real window of its own, on the headless clock.
template <class S> struct ShownInAWindow {
    Harness h{"end 100\n"};
    S& scene = h.runtime.scene<S>();
    HeldKeys held;
    PictureStore pictures;
    std::unique_ptr<SceneWindow> window;

    ShownInAWindow()
    {
        h.runtime.show(scene);
        window = std::make_unique<SceneWindow>(h.runtime, scene, held, pictures);
    }
};

TEST(Window, AHeldKeyGivesRepeatedKeyDownsAndOneKeyUp)
{
    ShownInAWindow<Keys> shown;
    Harness& h = shown.h;
    Keys& scene = shown.scene;
    SceneWindow& window = *shown.window;
    // What X11 sends for a held D with Ctrl: press, then repeat pairs, then the real release.
    const auto send = [&](QEvent::Type type, bool repeat) {
        QKeyEvent event(type, Qt::Key_D, Qt::ControlModifier, QStringLiteral("d"), repeat);
        QApplication::sendEvent(&window, &event);
    };
    send(QEvent::KeyPress, false);
    for (int i = 0; i < 3; ++i) {
        send(QEvent::KeyRelease, true);
        send(QEvent::KeyPress, true);
    }
    send(QEvent::KeyRelease, false);
    h.runtime.drawThenHold({});
    const std::vector<std::string> expected = {"down 68 2", "down 68 2", "down 68 2", "down 68 2", "up 68 2"};
    EXPECT_EQ(scene.log, expected);
}

// Keys the game has no use for reach the scene all the same, each with its code and shift state:
// the window drops none.
TEST(Window, EveryKeyReachesTheScene)
{
    ShownInAWindow<Keys> shown;
    const PlatformKey presses[] = {
        {Qt::Key_Comma, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, 59, ','},
        {Qt::Key_AltGr, Qt::NoModifier, 92, 0xfe03},
        {Qt::Key_Egrave, Qt::NoModifier, 255, 0xe8},
        {Qt::Key_unknown, Qt::NoModifier, 0, 0},
        {Qt::Key_Plus, Qt::KeypadModifier, 86, 0xffab},
    };
    for (const PlatformKey& p : presses) {
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, p.qtKey, p.modifiers, p.keycode, p.keysym, 0);
            QApplication::sendEvent(shown.window.get(), &event);
        }
    }
    shown.h.runtime.drawThenHold({});
    const std::vector<std::string> expected = {"down 188 7", "up 188 7", "down 225 0", "up 225 0", "down 255 0",
                                               "up 255 0",   "down 255 0", "up 255 0", "down 107 0", "up 107 0"};
    EXPECT_EQ(shown.scene.log, expected);
}

class Talking final : public Scene {
public:
    static constexpr const char* kName = "Talking";
    explicit Talking(Runtime& rt) : Scene(rt, kName)
    {
        border = Border::FixedWithTitle;
        clientWidth = 6990;
        clientHeight = 1695;
        backColor = kBlack;
        Testo.foreColor = kWhite;
        Testo.font = Font{"Lucida Console", 8.25f, false};
    }
    Label Testo{*this, "Testo", {1200, 240, 3000, 1400}, kVisible, ""};
};

// The columns inside the window's frame, within rows [top, bottom), where any pixel is brighter
// than `level`.
std::pair<int, int> litColumns(const QImage& image, int top, int bottom, int level)
{
    constexpr int frame = 3;
    int first = image.width();
    int last = -1;
    for (int y = top; y < bottom; ++y)
        for (int x = frame; x < image.width() - frame; ++x)
            if (qGray(image.pixel(x, y)) > level) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

TEST(Painter, LongLinesWrapInsideTheLabelAndLongTitlesAreElided)
{
    Harness h("");
    Talking& scene = h.runtime.scene<Talking>();
    scene.caption = std::string(40, 'W') + " the end of a very long speaker name";
    scene.Testo.caption = "\"Quoted\" words, accents \xc3\xa8 \xc3\xa0 \xc3\xae \xc3\xa7 \xc3\xbb \xc3\xa9, and a line far longer "
                          "than the label is wide, which must wrap at word boundaries.";
    QImage image(int(scene.width() / 15), int(scene.height() / 15), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    PictureStore pictures;
    paintSceneWindow(painter, scene, pictures);
    painter.end();

    // The label's text: client origin (3, 23) px, label from x 80 to 280 px, y 16 to 109 px.
    const auto [first, last] = litColumns(image, 23 + 16, 23 + 109, 128);
    EXPECT_GE(first, 3 + 80);
    EXPECT_LE(last, 3 + 280);
    EXPECT_GT(last, 3 + 200) << "the text should fill most of the label's width";
    // Several lines of text below the first one: it wrapped instead of running off.
    const auto [firstBelow, lastBelow] = litColumns(image, 23 + 16 + 30, 23 + 109, 128);
    EXPECT_LE(firstBelow, lastBelow);
    // The title ends with an ellipsis inside the bar, never beyond it.
    const auto [titleFirst, titleLast] = litColumns(image, 5, 20, 200);
    EXPECT_LT(titleLast, image.width() - 3 - 2);
    EXPECT_GT(titleLast, image.width() / 2);
}

} // namespace

namespace {

TEST(Window, RepeatsOfAKeyHeldFromAnotherWindowAreNotPresses)
{
    ShownInAWindow<Keys> shown;
    Harness& h = shown.h;
    Keys& scene = shown.scene;
    SceneWindow& window = *shown.window;
    // Enter went down in the window before this one: here only its repeats and its release arrive.
    for (int i = 0; i < 3; ++i) {
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(&window, &release);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(&window, &press);
    }
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&window, &release);
    h.runtime.drawThenHold({});
    EXPECT_EQ(scene.log, std::vector<std::string>{"up 13 0"});
}

// A sound device that notes, when a cue starts, how often the probe's window was painted. (The
// backend holds a waiting cue on its own clock: the device is only asked to start it.)
class HoldWatch final : public Audio {
public:
    std::function<void()> onHold;
    void playEffect(const std::string&, bool) override
    {
        if (onHold)
            onHold();
    }
    void setMusic(const std::string&) override {}
    void setMusicEnabled(bool) override {}
    void setMuted(bool) override {}
    double effectLengthMs(const std::string&) override { return 0; }
};

class Probe final : public Scene {
public:
    static constexpr const char* kName = "Probe";
    explicit Probe(Runtime& rt) : Scene(rt, kName) { Tick.onTick = [this] { onTick(); }; }
    Label Caption{*this, "Caption", {0, 0, 3000, 300}, kVisible, "before"};
    Timer Tick{*this, "Tick", 1, true};
    std::function<void()> onTick;
};

struct RealWindows {
    std::unique_ptr<HoldWatch> owned = std::make_unique<HoldWatch>();
    HoldWatch* watch = owned.get();
    QtBackend backend{std::move(owned), "/game"};
    Runtime runtime{backend};
};

// The story does not wait for the desktop to map a new window, but the thread is never held (here
// by a waiting cue on the first tick) before every shown window is exposed and painted.
TEST(Window, AWindowJustShownIsExposedAndPaintedBeforeTheThreadIsFirstHeld)
{
    RealWindows real;
    bool exposed = false;
    int paints = 0;
    real.runtime.run([&] {
        Probe& probe = real.runtime.scene<Probe>();
        probe.onTick = [&] {
            probe.Tick.setEnabled(false);
            real.watch->onHold = [&] {
                SceneWindow* window = real.backend.windowOf(probe);
                exposed = window && window->windowHandle() && window->windowHandle()->isExposed();
                paints = window ? window->paintCount() : 0;
            };
            real.runtime.module<Suoni>().PlayStopWait();
            real.runtime.end(0);
        };
        real.runtime.showModal(probe);
    });
    EXPECT_TRUE(exposed);
    EXPECT_GE(paints, 1);
}

TEST(Window, AChangeMadeJustBeforeAWaitingCueIsPaintedBeforeTheWait)
{
    RealWindows real;
    int paintsAtChange = -1;
    int paintsAtHold = -1;
    real.runtime.run([&] {
        Probe& probe = real.runtime.scene<Probe>();
        probe.onTick = [&] {
            probe.Tick.setEnabled(false);
            probe.Caption.caption = "after";
            paintsAtChange = real.backend.windowOf(probe)->paintCount();
            real.watch->onHold = [&] { paintsAtHold = real.backend.windowOf(probe)->paintCount(); };
            real.runtime.module<Suoni>().PlayStopWait();
            real.runtime.end(0);
        };
        real.runtime.showModal(probe);
    });
    ASSERT_GE(paintsAtChange, 0);
    EXPECT_GT(paintsAtHold, paintsAtChange);
}

class Backdrop final : public Scene {
public:
    static constexpr const char* kName = "Backdrop";
    explicit Backdrop(Runtime& rt) : Scene(rt, kName)
    {
        takesInput = false;
        windowState = WindowState::Maximized;
    }
};

class Box final : public Scene {
public:
    static constexpr const char* kName = "Box";
    explicit Box(Runtime& rt) : Scene(rt, kName) { keyPreview = true; }
    void keyDown(int keyCode, int) override { keys.push_back(keyCode); }
    Button Ok{*this, "Ok", {120, 120, 1200, 375}, kVisible, "OK", 0};
    std::vector<int> keys;
};

// From the backdrop on there is one top-level window, the stage: the play scene and the box over it
// are drawn inside it, each over the one shown before it, and the keyboard stays with the box.
TEST(Window, ScenesAreDrawnInsideTheStageInTheOrderShown)
{
    RealWindows real;
    const QWidget* stage = nullptr;
    std::vector<const QWidget*> parents, stacked;
    const QWidget* keyboard = nullptr;
    std::vector<const QWidget*> windows;
    std::vector<int> keysToBox;
    real.runtime.run([&] {
        Backdrop& backdrop = real.runtime.scene<Backdrop>();
        backdrop.show();
        Probe& probe = real.runtime.scene<Probe>();
        probe.onTick = [&] {
            probe.Tick.setEnabled(false);
            Box& box = real.runtime.scene<Box>();
            box.show();
            // The player clicks the scene under the box, and types with the pointer over it: X11
            // reports the key on the window under the pointer. The key is the box's.
            SceneWindow* under = real.backend.windowOf(probe);
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 40), under->mapToGlobal(QPointF(20, 40)), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(under, &press);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(under, &enter);
            real.runtime.drawThenHold({});
            keysToBox = box.keys;
            stage = real.backend.windowOf(backdrop);
            for (const Scene* scene : std::initializer_list<const Scene*>{&probe, &box}) {
                windows.push_back(real.backend.windowOf(*scene));
                parents.push_back(windows.back()->parentWidget());
            }
            for (const QObject* child : stage->children())
                if (auto* w = qobject_cast<const QWidget*>(child); w && w->isVisible())
                    stacked.push_back(w);
            keyboard = QApplication::focusWidget() ? QApplication::focusWidget() : stage->focusWidget();
            real.runtime.end(0);
        };
        probe.show();
    });
    ASSERT_NE(stage, nullptr);
    EXPECT_TRUE(stage->isWindow());
    EXPECT_EQ(parents, (std::vector<const QWidget*>{stage, stage}));
    EXPECT_EQ(stacked, windows) << "later shown scenes lie over earlier ones";
    EXPECT_EQ(keyboard, windows.back()) << "the keyboard stays with the box";
    EXPECT_EQ(keysToBox, std::vector<int>{kKeyEnter}) << "a key typed over the scene under the box is the box's";
}

// The button that Enter presses wears a second black line inside its frame; the others one.
TEST(Painter, TheButtonThatEnterPressesIsMarked)
{
    Harness h("");
    Box& box = h.runtime.scene<Box>();
    box.border = Border::None;
    Button other{box, "Other", {1800, 120, 1200, 375}, kVisible, "Other", 1};
    const auto secondLine = [&](const Button& button) {
        QImage image(int(box.width() / 15), int(box.height() / 15), QImage::Format_RGB32);
        QPainter painter(&image);
        PictureStore pictures;
        paintSceneWindow(painter, box, pictures);
        painter.end();
        // One pixel in from the button's top edge, half way along it.
        return qGray(image.pixel(int(button.left / 15 + button.width / 30), int(button.top / 15) + 1));
    };
    EXPECT_EQ(secondLine(box.Ok), 0);
    EXPECT_GT(secondLine(other), 128);
    box.moveKeyboard(1);
    EXPECT_GT(secondLine(box.Ok), 128);
    EXPECT_EQ(secondLine(other), 0);
}

// A drag on the title bar moves the window at once; the scene's place follows through the
// runtime's queue, never straight from the platform's event.
TEST(Window, ATitleBarDragReachesTheSceneThroughTheQueue)
{
    ShownInAWindow<Talking> shown;
    Harness& h = shown.h;
    Talking& scene = shown.scene;
    SceneWindow& window = *shown.window;
    const float left = scene.left();
    const float top = scene.top();
    const QPointF onTitle(40, 10);
    const QPointF start = window.mapToGlobal(onTitle);
    const auto send = [&](QEvent::Type type, QPointF global, Qt::MouseButtons buttons) {
        QMouseEvent event(type, window.mapFromGlobal(global), global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&window, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(QEvent::MouseMove, start + QPointF(30, 20), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start + QPointF(30, 20), Qt::NoButton);
    EXPECT_EQ(scene.left(), left) << "the scene moved before the dispatcher ran";
    h.runtime.drawThenHold({});
    EXPECT_EQ(scene.left(), left + 30 * 15);
    EXPECT_EQ(scene.top(), top + 20 * 15);
}

} // namespace

namespace {

class Painted final : public Scene {
public:
    static constexpr const char* kName = "Painted";
    explicit Painted(Runtime& rt) : Scene(rt, kName) {}
    Label Caption{*this, "Caption", {150, 150, 3000, 300}, kVisible, "Tobi"};
    Button Ok{*this, "Ok", {150, 600, 1200, 375}, kVisible, "OK", 0};
    Shape Box{*this, "Box", {1500, 150, 600, 600}, kVisible, kBlack};
};

} // namespace

// A window paints only when what it shows changes: the record of an unchanged scene is the same,
// and each change a player could see makes a new one.
TEST(Window, TheRecordOfAPaintingChangesWithEveryVisibleChangeAndOnlyThen)
{
    struct Change {
        const char* what;
        std::function<void(Painted&)> apply;
    };
    const std::vector<Change> changes = {
        {"caption text", [](Painted& s) { s.Caption.caption = "Lanzetti"; }},
        {"label moved by a pixel", [](Painted& s) { s.Caption.left += 15; }},
        {"label colour", [](Painted& s) { s.Caption.foreColor = kWhite; }},
        {"label font bold", [](Painted& s) { s.Caption.font.bold = !s.Caption.font.bold; }},
        {"button hidden", [](Painted& s) { s.Ok.visible = false; }},
        {"shape filled", [](Painted& s) { s.Box.filled = !s.Box.filled; }},
        {"scene colour", [](Painted& s) { s.backColor = kWhite; }},
        {"button caption", [](Painted& s) { s.Ok.caption = "Yes"; }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        ShownInAWindow<Painted> shown;
        shown.window->resize(300, 200);
        EXPECT_TRUE(shown.window->recordScene());
        EXPECT_FALSE(shown.window->recordScene());
        change.apply(shown.scene);
        EXPECT_TRUE(shown.window->recordScene());
        EXPECT_FALSE(shown.window->recordScene());
    }
}

// The desktop gets the game's icon in every usual size: the small ones drawn at their size, the
// large ones the 32 x 32 grown whole, each pixel a square of the same colour.
TEST(Window, TheGameIconComesInEveryUsualSize)
{
    PictureStore pictures;
    const QIcon icon = pictures.icon("icon");
    QList<int> sides;
    for (const QSize& size : icon.availableSizes())
        sides.push_back(size.width());
    std::sort(sides.begin(), sides.end());
    EXPECT_EQ(sides, (QList<int>{16, 24, 32, 48, 64, 128}));
    const QImage base = pictures.image("icon");
    const QImage grown = icon.pixmap(128).toImage().convertToFormat(base.format());
    for (int y = 0; y < base.height(); ++y)
        for (int x = 0; x < base.width(); ++x)
            ASSERT_EQ(grown.pixel(x * 4 + 3, y * 4 + 3), base.pixel(x, y)) << x << "," << y;
    EXPECT_TRUE(pictures.icon("no such picture").isNull());
}

namespace {

// A box with the coach's box's frame and size, crossed by one white line.
class Crossed final : public Scene {
public:
    static constexpr const char* kName = "Crossed";
    explicit Crossed(Runtime& rt) : Scene(rt, kName)
    {
        border = Border::FixedWithTitle;
        clientWidth = 6990;
        clientHeight = 1695;
        backColor = 8438015;
    }
    Line Across{*this, "Across", 0, 0, 0, 0, kWhite};
};

// The pixels of a window painted on a device larger than the game's screen, the game's screen
// centred on it, as the stage paints its scenes on a larger screen: the game's screen alone.
QImage paintedOnALargerScreen(const Scene& scene, PictureStore& pictures, QPoint margin)
{
    QImage device(1024 + 2 * margin.x(), 768 + 2 * margin.y(), QImage::Format_RGB32);
    device.fill(Qt::black);
    QPainter painter(&device);
    painter.translate(margin.x() + std::lround(scene.left() / 15), margin.y() + std::lround(scene.top() / 15));
    paintSceneWindow(painter, scene, pictures);
    painter.end();
    return device.copy(margin.x(), margin.y(), 1024, 768);
}

int pixelsApart(const QImage& a, const QImage& b)
{
    int apart = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            apart += a.pixel(x, y) != b.pixel(x, y);
    return apart;
}

} // namespace

// A line that runs off the game's screen steps along the same pixels whether its window paints on
// the game's screen (a replay's snapshot) or on the larger screen that a full-screen stage fills.
TEST(Painter, ALineRunningOffTheScreenStepsAsOnTheGameScreenOnALargerOne)
{
    struct Case {
        const char* what;
        float left, top;                // the window's place on the game's screen, in twips
        float x1, y1, x2, y2;           // the line, in the client area's twips
    };
    const std::vector<Case> cases = {
        {"the coach's diagonal, off the bottom", 4140, 9195, 6120, 1200, 2760, 2520},
        {"off the right edge", 10500, 3000, 0, 200, 8000, 1400},
        {"off the top", 3000, -900, 6000, 1600, 1000, -200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h("");
        Crossed& box = h.runtime.scene<Crossed>();
        box.Across.x1 = c.x1, box.Across.y1 = c.y1, box.Across.x2 = c.x2, box.Across.y2 = c.y2;
        box.setLeft(c.left);
        box.setTop(c.top);
        h.runtime.show(box);
        PictureStore pictures;
        const QImage onGameScreen = renderScreen(h.runtime, 1024, 768, pictures);
        for (QPoint margin : {QPoint(128, 128), QPoint(256, 0), QPoint(3, 700)})
            EXPECT_EQ(pixelsApart(paintedOnALargerScreen(box, pictures, margin), onGameScreen), 0)
                << "margin " << margin.x() << "," << margin.y();
    }
}

namespace {

// A ball that flies past a label and across a line, over the background colour.
class Flight final : public Scene {
public:
    static constexpr const char* kName = "Flight";
    explicit Flight(Runtime& rt) : Scene(rt, kName)
    {
        clientWidth = 4800;
        clientHeight = 3000;
        backColor = 8438015;
        setDrawingOrder({"Ball", "Power", "Across"});
    }
    Sprite Ball{*this, "Ball", {300, 300, 240, 450}, kVisible, "probe16x30"};
    Label Power{*this, "Power", {1200, 600, 1500, 375}, kVisible, "Power : 57 %"};
    Line Across{*this, "Across", 0, 1500, 4800, 900, kWhite};
};

// The window painted whole, or only where `only` says over what it showed (`shown`), as Qt
// paints a region: the controls outside it left out, the pixels outside it kept.
QImage painted(const Scene& scene, PictureStore& pictures, const QImage& shown, const QRegion* only = nullptr)
{
    QImage fresh(shown.size(), QImage::Format_RGB32);
    fresh.fill(Qt::black);
    {
        QPainter painter(&fresh);
        paintSceneWindow(painter, scene, pictures, only);
    }
    if (!only)
        return fresh;
    QImage result = shown;
    QPainter painter(&result);
    painter.setClipRegion(*only);
    painter.drawImage(0, 0, fresh);
    return result;
}

} // namespace

// A change marks only the places it touches as changed, and painting just those gives the pixels
// that painting the whole window gives.
TEST(Painter, PaintingOnlyWhatChangedGivesTheSamePixelsAsPaintingAll)
{
    Harness h("");
    Flight& scene = h.runtime.scene<Flight>();
    PictureStore pictures;
    const QRect whole(0, 0, int(scene.width() / 15), int(scene.height() / 15));
    const auto record = [&] { return recordPainting(whole.size(), [&](QPainter& p) { paintSceneWindow(p, scene, pictures); }); };
    QImage shown = painted(scene, pictures, QImage(whole.size(), QImage::Format_RGB32));
    PaintRecord last = record();
    EXPECT_TRUE(changedArea(last, record(), whole).isEmpty());

    const struct {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"the ball moves a step", [&] { scene.Ball.left += 150; }},
        {"the ball moves under the label and across the line", [&] {
             scene.Ball.left = 1500;
             scene.Ball.top = 900;
         }},
        {"the label's text changes", [&] { scene.Power.caption = "Power : 99 %"; }},
        {"the line's end moves", [&] { scene.Across.y2 = 2400; }},
        {"the ball is hidden", [&] { scene.Ball.visible = false; }},
    };
    for (const auto& step : steps) {
        step.change();
        const PaintRecord now = record();
        const QRegion changed = changedArea(last, now, whole);
        EXPECT_FALSE(changed.isEmpty()) << step.what;
        const QImage all = painted(scene, pictures, shown);
        EXPECT_EQ(painted(scene, pictures, shown, &changed), all) << step.what;
        shown = all;
        last = now;
    }
    // A step of the ball repaints about its own size, not the window.
    scene.Ball.visible = true;
    last = record();
    scene.Ball.left += 150;
    const QRect moved = changedArea(last, record(), whole).boundingRect();
    EXPECT_LT(moved.width() * moved.height(), whole.width() * whole.height() / 10);
}
