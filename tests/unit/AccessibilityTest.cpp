// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told about a scene window, and how its presses reach the game: through
// the runtime's queue, from that window, never straight into a handler.
#include "Harness.h"

#include "lang/Lingue.h"
#include "runtime/Scene.h"
#include "runtime/qt/Pictures.h"
#include "runtime/qt/SceneAccessibility.h"
#include "runtime/qt/SceneWindow.h"
#include "scenes/Chemin.h"
#include "scenes/Maison.h"

#include <QAccessible>
#include <QAccessibleInterface>

#include <gtest/gtest.h>

using namespace rt;

namespace {

class Asking final : public Scene {
public:
    static constexpr const char* kName = "Asking";
    explicit Asking(Runtime& rt) : Scene(rt, kName)
    {
        border = Border::FixedWithTitle;
        caption = "Speaker";
        clientWidth = 6000;
        clientHeight = 3000;
        Yes.onClick = [this] { log.push_back("Yes"); };
        No.onClick = [this] { log.push_back("No"); };
        Choices.onClick = [this] { log.push_back("chose " + Choices.text); };
    }
    // Declared out of reading order: the screen reader still reads top to bottom, left to right.
    Button No{*this, "No", {3000, 2000, 1500, 375}, kHidden, "No", 1};
    Button Yes{*this, "Yes", {1000, 2000, 1500, 375}, kVisible, "Yes", 0};
    Sprite Face{*this, "Face", {100, 100, 600, 600}, kVisible};
    ChoiceList Choices{*this, "Choices", {1000, 1000, 3000, 315}, {"One", "Two"}, "One", 2};
    Label Line{*this, "Line", {1000, 100, 4000, 600}, kVisible, "Are you ready?"};
    std::vector<std::string> log;
};

// A field with a ball on it: the ball and two spots of the bare field are places to click; one
// of them is not there now.
class Field final : public Scene {
public:
    static constexpr const char* kName = "Field";
    explicit Field(Runtime& rt) : Scene(rt, kName)
    {
        clientWidth = 6000;
        clientHeight = 3000;
        Ball.onMouseUp = [this](int, int, float x, float y) { log.push_back("ball " + at(x, y)); };
    }
    Sprite Ball{*this, "Ball", {1000, 1000, 600, 600}, kVisible};
    std::vector<std::string> log;
    bool goalShown = false;

    void mouseUp(int button, int, float x, float y) override { log.push_back("field " + std::to_string(button) + " " + at(x, y)); }
    std::string spokenName() const override { return "The pitch"; }
    std::vector<ClickPlace> clickPlaces() const override
    {
        return {{"The ball", Ball.visibleArea()}, {"The centre spot", {2900, 1400, 200, 200}}, {"The goal", {5000, 0, 1000, 3000}, goalShown}};
    }

private:
    static std::string at(float x, float y) { return std::to_string(int(x)) + "," + std::to_string(int(y)); }
};

// A scene that takes the input when it shows over the other.
class Over final : public Scene {
public:
    static constexpr const char* kName = "Over";
    explicit Over(Runtime& rt) : Scene(rt, kName) {}
};

// The scene in a real window, its interface as Qt gives it to the accessibility bridge.
// Scene S shown in a real window, with the accessibility bridge's view of it.
template <class S> struct ExposedScene {
    Harness h{"end 100\n"};
    S& scene = h.runtime.scene<S>();
    HeldKeys held;
    PictureStore pictures;
    std::unique_ptr<SceneWindow> window;
    QAccessibleInterface* iface = nullptr;

    ExposedScene()
    {
        installSceneAccessibility();
        h.runtime.show(scene);
        window = std::make_unique<SceneWindow>(h.runtime, scene, held, pictures);
        window->show();
        iface = QAccessible::queryAccessibleInterface(window.get());
    }
};

struct Exposed : ExposedScene<Asking> {
    QAccessibleInterface* child(const char* name) const
    {
        for (int i = 0; i < iface->childCount(); ++i)
            if (iface->child(i)->text(QAccessible::Name) == QLatin1String(name))
                return iface->child(i);
        return nullptr;
    }
    void press(QAccessibleInterface* control) const { control->actionInterface()->doAction(QAccessibleActionInterface::pressAction()); }
};

TEST(Accessibility, DrawnControlsAreReadInReadingOrderWithTheirRolesAndStates)
{
    Exposed e;
    ASSERT_NE(e.iface, nullptr);
    EXPECT_EQ(e.iface->text(QAccessible::Name), QStringLiteral("Speaker"));
    struct Expected {
        const char* name;
        QAccessible::Role role;
        bool shown;
        bool focusable;
        bool pressable;
    };
    // The picture is left out; the hidden No stays, marked invisible, and Tab skips it.
    const Expected expected[] = {
        {"Are you ready?", QAccessible::StaticText, true, false, false},
        {"One", QAccessible::List, true, true, false},
        {"Yes", QAccessible::PushButton, true, true, true},
        {"No", QAccessible::PushButton, false, false, true},
    };
    ASSERT_EQ(e.iface->childCount(), int(std::size(expected)));
    for (int i = 0; i < e.iface->childCount(); ++i) {
        QAccessibleInterface* c = e.iface->child(i);
        const Expected& x = expected[i];
        SCOPED_TRACE(x.name);
        EXPECT_EQ(c->text(QAccessible::Name), QString::fromUtf8(x.name));
        EXPECT_EQ(c->role(), x.role);
        EXPECT_EQ(!c->state().invisible, x.shown);
        EXPECT_EQ(bool(c->state().focusable), x.focusable);
        EXPECT_EQ(c->actionInterface() != nullptr, x.pressable);
        EXPECT_EQ(c->parent(), e.iface);
        EXPECT_EQ(e.iface->indexOfChild(c), i);
    }
    // The list's items, the chosen one selected; the button Enter presses is the default one.
    QAccessibleInterface* list = e.child("One");
    ASSERT_EQ(list->childCount(), 2);
    EXPECT_EQ(list->child(1)->text(QAccessible::Name), QStringLiteral("Two"));
    EXPECT_EQ(list->child(1)->role(), QAccessible::ListItem);
    EXPECT_TRUE(list->child(0)->state().selected);
    EXPECT_FALSE(list->child(1)->state().selected);
    EXPECT_TRUE(e.child("Yes")->state().defaultButton);
    // A place on the desktop that a point can find again.
    const QRect yes = e.child("Yes")->rect();
    EXPECT_EQ(yes.size(), QSize(100, 25));
    EXPECT_EQ(e.iface->childAt(yes.center().x(), yes.center().y()), e.child("Yes"));
}

TEST(Accessibility, PressesAndChoicesGoThroughTheQueueAsTheWindowsInput)
{
    Exposed e;
    e.press(e.child("Yes"));
    e.press(e.child("One")->child(1));
    EXPECT_TRUE(e.scene.log.empty()) << "a handler ran outside the dispatcher";
    e.h.runtime.drawThenHold({});
    EXPECT_EQ(e.scene.log, (std::vector<std::string>{"Yes", "chose Two"}));
    EXPECT_EQ(e.child("Two"), e.iface->child(1)) << "the list is named by its choice";
    // A hidden button takes no press, as it takes no click.
    e.press(e.child("No"));
    e.h.runtime.drawThenHold({});
    EXPECT_EQ(e.scene.log.size(), 2u);
}

TEST(Accessibility, AWindowUnderAnotherTakesNoPressAndARetiredOneHasNoControls)
{
    Exposed e;
    QAccessibleInterface* yes = e.child("Yes");
    // Another scene that takes input shows over it: the press is dropped when it is delivered.
    Harness& h = e.h;
    Over& over = h.runtime.scene<Over>();
    h.runtime.show(over);
    e.press(yes);
    h.runtime.drawThenHold({});
    EXPECT_TRUE(e.scene.log.empty());
    h.runtime.unload(over);
    e.window->retire();
    EXPECT_EQ(e.iface->childCount(), 0);
}

// A press or a choice is judged against the windows as they are when it is asked, as a click
// is: asked while another scene or the platform's box covers the window, it is dropped, though
// what covered the window has gone by the time the queue is delivered.
TEST(Accessibility, APressAskedWhileTheWindowIsCoveredIsDroppedWhenAsked)
{
    Exposed e;
    Harness& h = e.h;
    Over& over = h.runtime.scene<Over>();
    h.runtime.show(over);
    e.press(e.child("Yes"));
    e.press(e.child("One")->child(1));
    h.runtime.unload(over);
    h.runtime.drawThenHold({});
    EXPECT_TRUE(e.scene.log.empty()) << "asked under another scene";
    {
        const InputRouter::PlatformWindow box(h.runtime.input());
        e.press(e.child("Yes"));
    }
    h.runtime.drawThenHold({});
    EXPECT_TRUE(e.scene.log.empty()) << "asked under the platform's box";
    e.press(e.child("Yes"));
    h.runtime.drawThenHold({});
    EXPECT_EQ(e.scene.log, std::vector<std::string>{"Yes"});
}

// The scene in a real window with its places, as the bridge sees them.
struct PlacesExposed : ExposedScene<Field> {
    QAccessibleInterface* place(int index) const { return iface->child(index); }
    void click(int index) const { place(index)->actionInterface()->doAction(QStringLiteral("click")); }
};

TEST(Accessibility, AScenesPlacesAreNamedAndClickedAsTheMouseClicksThem)
{
    PlacesExposed e;
    EXPECT_EQ(e.iface->text(QAccessible::Name), QStringLiteral("The pitch")) << "named by where the player is";
    ASSERT_EQ(e.iface->childCount(), 3) << "the sprite itself is no child; its place is";
    const char* names[] = {"The ball", "The centre spot", "The goal"};
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface* p = e.place(i);
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(p->text(QAccessible::Name), QString::fromUtf8(names[i]));
        EXPECT_EQ(p->role(), QAccessible::Button);
        EXPECT_EQ(p->actionInterface()->actionNames(), QStringList{QStringLiteral("click")});
        EXPECT_FALSE(p->state().focusable) << "Tab and the scene's keys stay as they are";
        EXPECT_EQ(bool(p->state().invisible), i == 2);
        EXPECT_EQ(p->parent(), e.iface);
    }
    const QRect spot = e.place(1)->rect();
    EXPECT_EQ(spot.size(), QSize(13, 13));
    EXPECT_EQ(e.iface->childAt(spot.center().x(), spot.center().y()), e.place(1));

    // Each click lands at the middle of its place and goes through the one hit test when the queue
    // is delivered: the sprite takes the ball's, the surface the spot's; a place not there takes none.
    e.click(0);
    e.click(1);
    e.click(2);
    EXPECT_TRUE(e.scene.log.empty()) << "a handler ran outside the dispatcher";
    e.h.runtime.drawThenHold({});
    EXPECT_EQ(e.scene.log, (std::vector<std::string>{"ball 300,300", "field 1 3000,1500"}));
    e.scene.goalShown = true;
    e.click(2);
    e.h.runtime.drawThenHold({});
    EXPECT_EQ(e.scene.log.back(), "field 1 5500,1500");
}

// As a press is, a click on a place is judged when it is asked: asked while another scene covers
// the window, it is dropped, though that scene has gone by the time the queue is delivered.
TEST(Accessibility, APlacesClickAskedWhileTheWindowIsCoveredIsDropped)
{
    PlacesExposed e;
    Over& over = e.h.runtime.scene<Over>();
    e.h.runtime.show(over);
    e.click(1);
    e.h.runtime.unload(over);
    e.h.runtime.drawThenHold({});
    EXPECT_TRUE(e.scene.log.empty());
    e.click(1);
    e.h.runtime.drawThenHold({});
    EXPECT_EQ(e.scene.log.size(), 1u);
}

// The house's and the road's places, in the chosen language, land where a mouse's click does what
// the place promises: on the jeep, also with Tobi standing where its click walks him; on the road
// (not the jeep) far enough left that the jeep drives past the fork.
TEST(Accessibility, TheHouseAndTheRoadOfferTheirPlacesInTheChosenLanguage)
{
    Harness h("");
    h.runtime.module<Lingue>().SelectedLanguage = "Italiano";
    const auto middle = [](const Rect& r) { return std::pair{r.left + r.width / 2, r.top + r.height / 2}; };

    Maison& house = h.runtime.scene<Maison>();
    ASSERT_EQ(house.clickPlaces().size(), 1u);
    EXPECT_EQ(house.clickPlaces()[0].name, "La jeep");
    const auto [jx, jy] = middle(house.clickPlaces()[0].area);
    EXPECT_EQ(house.controlAt(jx, jy), &house.Tojeep);
    house.Tobi.left = 1320;
    house.Tobi.top = 3840;
    EXPECT_EQ(house.controlAt(jx, jy), &house.Tojeep) << "with Tobi at the jeep";
    EXPECT_TRUE(house.clickPlaces()[0].shown);
    house.Tobi.visible = false;
    EXPECT_FALSE(house.clickPlaces()[0].shown) << "Tobi is in the jeep";

    Chemin& road = h.runtime.scene<Chemin>();
    const std::vector<Scene::ClickPlace> places = road.clickPlaces();
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[0].name, "Il bivio");
    EXPECT_EQ(places[1].name, "La fine della strada");
    for (const Scene::ClickPlace& place : places) {
        SCOPED_TRACE(place.name);
        const auto [x, y] = middle(place.area);
        EXPECT_EQ(road.controlAt(x, y), nullptr);
        EXPECT_LE(x - road.Tobi.width / 2, 3360);
        EXPECT_TRUE(place.shown);
    }
}

} // namespace
