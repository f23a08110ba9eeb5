// SPDX-License-Identifier: GPL-3.0-or-later
// The runtime's rules that scenes rely on: timer rhythm and re-entry, timer resolution, late
// timers after a blocking sound, unloading from a handler, picture sizes, input routing, quit.
#include "Harness.h"
#include "runtime/headless/DumpName.h"

#include "runtime/Scene.h"
#include "lang/QuitConfirmation.h"

#include <gtest/gtest.h>

using namespace rt;

namespace {

// What the test scenes saw, kept per run.
struct Log {
    // The Runtime argument is not used; module<Log>() hands every scene of one run, and the test
    // after it, the same Log.
    explicit Log(Runtime&) {}
    std::vector<double> ticks;
    std::vector<std::string> events;
    int loads = 0;
    bool reentered = false;
};

Log& logOf(Runtime& rt) { return rt.module<Log>(); }

// A waiting loop that enables a 200 ms timer on every pass, as walking scenes do.
class Rhythm final : public Scene {
public:
    static constexpr const char* kName = "Rhythm";
    explicit Rhythm(Runtime& rt) : Scene(rt, kName)
    {
        // Start ticks once: it disables itself first so its 10 ms interval cannot fall due again
        // while this handler loops, then re-enables Beat on every pass until five beats are
        // logged, and quits.
        Start.onTick = [this] {
            Start.setEnabled(false);
            while (logOf(runtime()).ticks.size() < 5) {
                Beat.setEnabled(true);
                runtime().drawThenHold({});
            }
            runtime().quit();
        };
        Beat.onTick = [this] { logOf(runtime()).ticks.push_back(runtime().nowMs()); };
    }
    // Enabled from the start, so the scene's load arms it; Beat below starts disabled and only
    // counts from Start's first tick.
    Timer Start{*this, "Start", 10, true};
    Timer Beat{*this, "Beat", 200, false};
};

TEST(Timers, EnablingARunningTimerOnEveryPassKeepsItsRhythm)
{
    Harness h("end 5000\n");
    h.run([&] { h.runtime.scene<Rhythm>(); });
    const auto& ticks = logOf(h.runtime).ticks;
    ASSERT_EQ(ticks.size(), 5u);
    // Start's 10 ms interval lands on the 64 Hz grid at 15.625, and Beat counts its 200 ms from
    // there. If re-enabling a running timer restarted its countdown, the loop's setEnabled(true)
    // on every pass would keep pushing the first beat back and none would ever come.
    EXPECT_DOUBLE_EQ(ticks[0], 15.625 + 200);
    for (std::size_t i = 1; i < ticks.size(); ++i)
        EXPECT_DOUBLE_EQ(ticks[i] - ticks[i - 1], 200) << "tick " << i;
}

// A box that closes itself after a second, like a dialogue the player reads.
class Box final : public Scene {
public:
    static constexpr const char* kName = "Box";
    explicit Box(Runtime& rt) : Scene(rt, kName)
    {
        // Unloading the box ends its modal wait, so whoever opened it modally resumes one second
        // after it opened.
        Close.onTick = [this] { unload(); };
    }
    Timer Close{*this, "Close", 1000, true};
};

// One timer whose tick opens a modal box and stays enabled; another whose tick pumps for 300 ms.
class Waiter final : public Scene {
public:
    static constexpr const char* kName = "Waiter";
    explicit Waiter(Runtime& rt) : Scene(rt, kName)
    {
        // Only the first tick opens the box, and showModal blocks inside this handler until the
        // box closes at 1100. The test expects ticks at 100, 1200 and 1300: none while the handler
        // is still waiting, and the next a full interval after it returns.
        Ask.onTick = [this] {
            Log& log = logOf(runtime());
            log.ticks.push_back(runtime().nowMs());
            if (log.ticks.size() == 1)
                runtime().scene<Box>().showModal();
        };
        // m_inPump catches a second entry: the handler waits 300 ms of runtime clock while its 50
        // ms interval falls due six times, so any nested call of this tick sets reentered.
        Pump.onTick = [this] {
            Log& log = logOf(runtime());
            if (m_inPump)
                log.reentered = true;
            m_inPump = true;
            log.events.push_back("pump " + formatNumber(runtime().nowMs()));
            const double until = runtime().nowMs() + 300;
            while (runtime().nowMs() < until)
                runtime().drawThenHold({});
            m_inPump = false;
        };
    }
    Timer Ask{*this, "Ask", 100, true};
    Timer Pump{*this, "Pump", 50, true};

private:
    // True only while Pump's handler is running.
    bool m_inPump = false;
};

TEST(Timers, ATickWaitingInAModalBoxOrAPumpIsNotReentered)
{
    Harness h("end 1500\n");
    h.run([&] { h.runtime.scene<Waiter>(); });
    const Log& log = logOf(h.runtime);
    // The box opened at 100 and closed at 1100; the next tick comes a full interval after that.
    ASSERT_GE(log.ticks.size(), 3u);
    EXPECT_DOUBLE_EQ(log.ticks[0], 100);
    EXPECT_DOUBLE_EQ(log.ticks[1], 1200);
    EXPECT_DOUBLE_EQ(log.ticks[2], 1300);
    EXPECT_EQ(h.lines("show Box").size(), 1u);
    EXPECT_FALSE(log.reentered);
    // Each pumping tick ran its 300 ms to the end before the next could start.
    ASSERT_GE(log.events.size(), 2u);
    // The 50 ms interval is already on the 64 Hz grid, so the first pump is logged at exactly 50.
    EXPECT_EQ(log.events[0], "pump 50");
}

class Fast final : public Scene {
public:
    static constexpr const char* kName = "Fast";
    explicit Fast(Runtime& rt) : Scene(rt, kName)
    {
        Step.onTick = [this] { logOf(runtime()).ticks.push_back(runtime().nowMs()); };
    }
    // A 1 ms interval, far below what the runtime resolves.
    Timer Step{*this, "Step", 1, true};
};

TEST(Timers, ShortIntervalsTickAtSixtyFourHertz)
{
    Harness h("end 1000\n");
    h.run([&] { h.runtime.scene<Fast>(); });
    const auto& ticks = logOf(h.runtime).ticks;
    // Intervals shorter than the resolution tick at 1000 / 64 = 15.625 ms, so one second holds
    // exactly 64 ticks, the first at 15.625.
    EXPECT_EQ(ticks.size(), 64u);
    EXPECT_DOUBLE_EQ(ticks.front(), 1000.0 / 64);
}

// A one-shot tick plays a one-second waiting sound while a 100 ms timer falls due.
class Blocked final : public Scene {
public:
    static constexpr const char* kName = "Blocked";
    explicit Blocked(Runtime& rt) : Scene(rt, kName)
    {
        // Sound runs once at 20 ms and plays Long with waiting on, which blocks the whole thread
        // for the 1000 ms the harness gives that file.
        Sound.onTick = [this] {
            Sound.setEnabled(false);
            runtime().audio().playEffect(runtime().programPath("\\Long"), true);
        };
        Beat.onTick = [this] { logOf(runtime()).ticks.push_back(runtime().nowMs()); };
    }
    Timer Sound{*this, "Sound", 20, true};
    Timer Beat{*this, "Beat", 100, true};
};

TEST(Timers, ATimerThatFellDueDuringABlockingSoundTicksOnceThenKeepsItsRhythm)
{
    Harness h("end 1300\n", {{"Long", 1000}});
    h.run([&] { h.runtime.scene<Blocked>(); });
    EXPECT_EQ(h.lines("sound").at(0), "20 sound Long wait");
    // Beat fell due at 100 and later while the sound held the thread; it ticks once when the sound
    // ends at 1020, not once per missed interval, and counts 100 ms from there.
    const std::vector<double> expected = {1020, 1120, 1220};
    EXPECT_EQ(logOf(h.runtime).ticks, expected);
}

// A scene that unloads itself from its tick and then goes on with the handler.
class Leaver final : public Scene {
public:
    static constexpr const char* kName = "Leaver";
    explicit Leaver(Runtime& rt) : Scene(rt, kName)
    {
        // The handler goes on using its own members after unload(), so the unloaded scene must
        // still exist until the handler returns; loaded() is already false here.
        Go.onTick = [this] {
            Go.setEnabled(false);
            unload();
            marker = "after unload";
            logOf(runtime()).events.push_back(marker + (loaded() ? " loaded" : " unloaded"));
        };
    }
    // Counts every load, so a fresh instance after the unload shows up as a second load.
    void load() override { ++logOf(runtime()).loads; }
    Timer Go{*this, "Go", 100, true};
    std::string marker = "fresh";
};

TEST(Scenes, UnloadingFromOwnHandlerLetsItFinishAndALaterReferenceLoadsAFreshOne)
{
    Harness h("end 500\n");
    std::string markerOfSecond;
    h.run([&] {
        h.runtime.scene<Leaver>().show();
        // Pumps until the unload has taken effect; findLoaded by name only looks and never loads a
        // scene.
        while (h.runtime.scenes().findLoaded("Leaver"))
            h.runtime.drawThenHold({});
        // This scene<Leaver>() builds a new instance, so it sees the initial marker rather than
        // the one the old handler wrote.
        markerOfSecond = h.runtime.scene<Leaver>().marker;
        h.runtime.quit();
    });
    const Log& log = logOf(h.runtime);
    EXPECT_EQ(log.events, std::vector<std::string>{"after unload unloaded"});
    EXPECT_EQ(log.loads, 2);
    EXPECT_EQ(markerOfSecond, "fresh");
    EXPECT_EQ(h.lines("load Leaver").size(), 2u);
    EXPECT_EQ(h.lines("unload Leaver").size(), 1u);
}

class Pictures final : public Scene {
public:
    static constexpr const char* kName = "Pictures";
    explicit Pictures(Runtime& rt) : Scene(rt, kName) {}
    // Both sprites start at the same 1000 by 1000 rectangle; only stretch makes their sizes differ
    // once a picture is set.
    Sprite Natural{*this, "Natural", {100, 100, 1000, 1000}};
    Sprite Stretched{*this, "Stretched", {100, 100, 1000, 1000}};
};

// "If the scene is loaded" must not load it: findLoaded<S>() only looks.
TEST(Scenes, FindLoadedNeverLoadsAScene)
{
    Harness h("");
    EXPECT_EQ(h.runtime.findLoaded<Pictures>(), nullptr);
    EXPECT_TRUE(h.lines("load").empty());
    Pictures& loaded = h.runtime.scene<Pictures>();
    EXPECT_EQ(h.runtime.findLoaded<Pictures>(), &loaded);
    loaded.unload();
    EXPECT_EQ(h.runtime.findLoaded<Pictures>(), nullptr);
    EXPECT_EQ(h.lines("load Pictures").size(), 1u);
}

TEST(Sprites, PicturesSizeSpritesUnlessStretched)
{
    Harness h("");
    Pictures& scene = h.runtime.scene<Pictures>();
    // Without stretch the picture sets the size: the 16 by 30 picture becomes 240 by 450, fifteen
    // units per pixel.
    scene.Natural.setPicture("probe16x30");
    EXPECT_EQ(scene.Natural.width, 240);
    EXPECT_EQ(scene.Natural.height, 450);
    scene.Stretched.stretch = true;
    // With stretch the sprite keeps its 1000 by 1000 rectangle and only the picture name changes.
    scene.Stretched.setPicture(scene.Natural.picture());
    EXPECT_EQ(scene.Stretched.width, 1000);
    EXPECT_EQ(dumpByName(h.runtime, "Pictures.Stretched"),
              "Pictures.Stretched left=100 top=100 width=1000 height=1000 visible=1 picture=probe16x30");
    EXPECT_EQ(dumpByName(h.runtime, "Pictures.Natural"),
              "Pictures.Natural left=100 top=100 width=240 height=450 visible=1 picture=probe16x30");
}

// Two overlapping sprites, one deaf to the mouse, and a scene that logs what reaches it.
class Clicks final : public Scene {
public:
    static constexpr const char* kName = "Clicks";
    explicit Clicks(Runtime& rt) : Scene(rt, kName)
    {
        // Clicks at x 3000 and at x -15 fall outside this client area and reach no one.
        clientWidth = 3000;
        clientHeight = 3000;
        // Coordinates arrive relative to the sprite: a click at 1300,1300 on Front, whose left and
        // top are 1000, arrives as 300,300.
        Front.onMouseUp = [this](int, int, float x, float y) { note("front", x, y); };
        Back.onMouseUp = [this](int, int, float x, float y) { note("back", x, y); };
    }
    // Reached only when no visible sprite with a handler lies under the point.
    void mouseUp(int, int, float x, float y) override { note("scene", x, y); }
    void keyDown(int code, int) override { note("key " + std::to_string(code), 0, 0); }

    // Deaf has no mouse handler, so a click on it is swallowed and does not reach the scene
    // either.
    Sprite Deaf{*this, "Deaf", {0, 0, 300, 300}};
    Sprite Front{*this, "Front", {1000, 1000, 500, 500}};
    // Back overlaps Front from 1200 to 1500; the test expects Front, declared earlier, to take
    // clicks in that overlap.
    Sprite Back{*this, "Back", {1200, 1200, 1000, 1000}};

private:
    void note(const std::string& who, float x, float y)
    {
        logOf(runtime()).events.push_back(who + " " + formatNumber(x) + "," + formatNumber(y));
    }
};

TEST(Input, MouseUpGoesToTheTopmostVisibleSpriteElseTheScene)
{
    Harness h("at 100 click 1300 1300\n"   // both sprites: the one drawn on top
              "at 110 click 2000 2000\n"   // only the back sprite
              "at 120 click 100 100\n"     // a sprite without a handler ignores it
              "at 130 click 2900 100\n"    // bare surface
              "at 140 click 3000 100\n"    // outside the client area
              "at 150 click -15 100\n"
              "end 200\n");
    h.run([&] { h.runtime.scene<Clicks>().show(); });
    // Back gets 800,800 from 2000 minus its left of 1200, and the scene gets the bare-surface
    // click unchanged.
    const std::vector<std::string> expected = {"front 300,300", "back 800,800", "scene 2900,100"};
    EXPECT_EQ(logOf(h.runtime).events, expected);
}

TEST(Input, OnlyTheTopmostModalWindowTakesInput)
{
    // Keys 65 and 67 arrive while Clicks is the only window; the click and key 66 at 150 come
    // while the modal Box is open and are dropped, not delivered after it closes at about 1100.
    Harness h("at 50 key 65\n"
              "at 150 click 2000 100\n"
              "at 150 key 66\n"
              "at 1200 key 67\n"
              "end 1300\n");
    h.run([&] {
        h.runtime.scene<Clicks>().show();
        while (h.runtime.nowMs() < 100)
            h.runtime.drawThenHold({});
        h.runtime.scene<Box>().showModal();
    });
    const std::vector<std::string> expected = {"key 65 0,0", "key 67 0,0"};
    EXPECT_EQ(logOf(h.runtime).events, expected);
}

TEST(Input, ZOrderChangesWhichSpriteTakesTheClick)
{
    Harness h("at 100 click 1300 1300\n"
              "end 200\n");
    h.run([&] {
        Clicks& scene = h.runtime.scene<Clicks>();
        // Moving Back to the front makes it take the overlap click, at 1300 minus 1200 = 100 on
        // each axis.
        scene.Back.zOrder(0);
        scene.show();
    });
    EXPECT_EQ(logOf(h.runtime).events, std::vector<std::string>{"back 100,100"});
}

// One control of every kind, for the replay's dump lines.
class Everything final : public Scene {
public:
    static constexpr const char* kName = "Everything";
    explicit Everything(Runtime& rt) : Scene(rt, kName)
    {
        // The quotes check that the scene's dump escapes its caption.
        caption = "All \"kinds\"";
        Note.tag = "3";
        Note.font.size = 9.75f;
    }
    Sprite Ball{*this, "Ball", {10.5f, 20, 30, 40}, kHidden, "probe16x30"};
    Label Note{*this, "Note", {1, 2, 3, 4}, kVisible, "a\\b"};
    Button Go{*this, "Go", {5, 6, 7, 8}, kVisible, "OK", 0};
    ChoiceList Pick{*this, "Pick", {0, 0, 10, 10}, {"Uno", "Due"}, "Due", 1};
    TextBox Text{*this, "Text", {9, 10, 11, 12}, kHidden, "text"};
    PictureBox Frame{*this, "Frame", {13, 14, 15, 16}, ""};
    Line Stripe{*this, "Stripe", 0, 840, 3360, 2160, kWhite};
    Shape Box{*this, "Box", {17, 18, 19, 20}, kVisible, kBlack};
    Timer Clock{*this, "Clock", 7750, false};
    // An element of a control array named I, dumped by the name I(2).
    Sprite I2{*this, {"I", 2}, {0, 0, 1, 1}};
};

TEST(Dumps, EveryKindPrintsItsFieldsInOrder)
{
    Harness h("");
    // Registering the name lets an unloaded scene and its controls dump as loaded=0 instead of
    // nothing.
    h.runtime.scenes().addSceneNames({Everything::kName});
    // A scene that exists but is not loaded says so; a name that is not a scene's, or not written
    // as a control's, is nothing at all.
    const std::pair<const char*, const char*> cases[] = {
        {"Everything", "Everything loaded=0"},
        {"Everything.Ball", "Everything.Ball loaded=0"},
        {"Everything.I(2)", "Everything.I(2) loaded=0"},
        {"Evrything", ""},
        {"Evrything.Ball", ""},
        {"Everything.", ""},
        {"Everything.Ball(-1)", ""},
        {"Everything.Ball\"", ""},
    };
    // None of these lookups loads the scene; it is first loaded just below.
    for (const auto& [what, expected] : cases)
        EXPECT_EQ(dumpByName(h.runtime, what), expected);
    h.runtime.scene<Everything>();
    // Each kind prints its own fields in a fixed order; strings go through quoted(), numbers
    // through formatNumber().
    const std::pair<const char*, const char*> loaded[] = {
        {"Everything", "Everything loaded=1 visible=0 left=0 top=0 width=4830 height=3630 caption=\"All \\\"kinds\\\"\""},
        {"Everything.Ball", "Everything.Ball left=10.5 top=20 width=30 height=40 visible=0 picture=probe16x30"},
        {"Everything.Note", "Everything.Note left=1 top=2 width=3 height=4 visible=1 caption=\"a\\\\b\" tag=\"3\" fontsize=9.75"},
        {"Everything.Go", "Everything.Go left=5 top=6 width=7 height=8 visible=1 caption=\"OK\""},
        {"Everything.Pick", "Everything.Pick text=\"Due\""},
        {"Everything.Text", "Everything.Text left=9 top=10 width=11 height=12 visible=0"},
        {"Everything.Frame", "Everything.Frame left=13 top=14 width=15 height=16 picture=none"},
        {"Everything.Stripe", "Everything.Stripe x1=0 y1=840 x2=3360 y2=2160"},
        {"Everything.Box", "Everything.Box left=17 top=18 width=19 height=20 visible=1"},
        {"Everything.Clock", "Everything.Clock enabled=0 interval=7750"},
        {"Everything.I(2)", "Everything.I(2) left=0 top=0 width=1 height=1 visible=1 picture=none"},
        {"Everything.I(3)", ""},
        {"Everything.I(-1)", ""},
        {"Everything.I(2x)", ""},
        {"Everything.I()", ""},
        {"Everything.I(99999999999)", ""},
        {"Everything.Ball(-1)", ""},
        {"Everything.Nothing", ""},
    };
    for (const auto& [what, expected] : loaded)
        EXPECT_EQ(dumpByName(h.runtime, what), expected);
}

TEST(Numbers, WholeNumbersBareOthersWithUpToThreeDecimals)
{
    const std::pair<double, const char*> cases[] = {
        {0, "0"}, {-1160, "-1160"}, {15.625, "15.625"}, {0.1, "0.1"}, {2.0006, "2.001"}, {-0.25, "-0.25"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(formatNumber(value), text) << value;
    // quoted() wraps in double quotes and escapes both the quote and the backslash with a
    // backslash.
    EXPECT_EQ(quoted("say \"hi\" \\ bye"), "\"say \\\"hi\\\" \\\\ bye\"");
}

// Script text echoed in the trace: what a terminal would act on, or what is not UTF-8, as \xHH.
TEST(TraceText, EchoedTextEscapesControlBytesAndInvalidUtf8)
{
    const std::pair<std::string, const char*> cases[] = {
        {"Fran\xC3\xA7" "ais \xE2\x82\xAC \xF0\x9F\x98\x80", "Fran\xC3\xA7" "ais \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\x1B[2J\r\t\x7F", "\\x1B[2J\\x0D\\x09\\x7F"},
        {"\xC2\x9B" "1m", "\\xC2\\x9B1m"},              // C1 control
        {"\xE9t\xE9", "\\xE9t\\xE9"},                    // Latin-1, not UTF-8
        {"\xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80", "\\xC0\\xAF \\xED\\xA0\\x80 \\xF4\\x90\\x80\\x80"}, // overlong, surrogate, past U+10FFFF
        {"\xE2\x82", "\\xE2\\x82"},                      // cut short
        {"back\\slash", "back\\\\slash"},
    };
    // Well-formed multi-byte UTF-8 passes through as is; each offending byte becomes its own \xHH,
    // so a bad sequence of two bytes gives two escapes.
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(escaped(text), expected);
        // quoted() is escaped() wrapped in double quotes for every case here.
        EXPECT_EQ(quoted(text), "\"" + std::string(expected) + "\"");
    }
    EXPECT_EQ(quoted("Maison.\"Tobi"), "\"Maison.\\\"Tobi\"");
}

// A modal scene whose tick pumps forever; Esc inside that wait asks and quits.
class Deep final : public Scene {
public:
    static constexpr const char* kName = "Deep";
    explicit Deep(Runtime& rt) : Scene(rt, kName)
    {
        // This handler never returns, so only a quit can end the wait it sits in.
        Spin.onTick = [this] {
            for (;;)
                runtime().drawThenHold({});
        };
    }
    void keyDown(int code, int) override
    {
        // The script answers the first Esc No (7), which returns here; the second gets Yes (6),
        // which quits from inside the nested waits and never comes back, so only "after 7" is
        // logged.
        ConfirmQuitOnEsc(runtime(), code, QuitAnswer);
        logOf(runtime()).events.push_back("after " + std::to_string(QuitAnswer));
    }
    Timer Spin{*this, "Spin", 100, true};
    Timer Never{*this, "Never", 300, true};
    int QuitAnswer = 0;
};

TEST(Quit, EscThenYesEndsEverythingFromInsideNestedWaits)
{
    Harness h("answer no yes\n"
              "at 200 key 27\n"
              "at 250 key 27\n"
              "end 5000\n");
    bool returned = false;
    // Quitting unwinds showModal and the rest of this function, which is why returned stays false
    // while the exit code is 0.
    const int code = h.run([&] {
        h.runtime.scene<Box>().show();
        h.runtime.scene<Deep>().showModal();
        returned = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(returned);
    EXPECT_EQ(logOf(h.runtime).events, std::vector<std::string>{"after 7"});
    const std::string trace = h.text();
    EXPECT_NE(trace.find("200 msgbox flags=36 title=\"Are you Sure?\" prompt=\"Exit?\" -> 7\n"), std::string::npos);
    // The quit must be the trace's last line, right after the Yes.
    const std::string tail = "250 msgbox flags=36 title=\"Are you Sure?\" prompt=\"Exit?\" -> 6\n250 quit\n";
    ASSERT_GE(trace.size(), tail.size());
    EXPECT_EQ(trace.substr(trace.size() - tail.size()), tail);
    // The quit unloads every scene, the modeless Box included, even though Box's own one-second
    // timer had not yet closed it.
    EXPECT_TRUE(h.runtime.scenes().loaded().empty());
}

} // namespace
