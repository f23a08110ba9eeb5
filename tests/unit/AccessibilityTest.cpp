// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told about a scene window, and how its presses reach the game: through
// the runtime's queue, from that window, never straight into a handler.
#include "Harness.h"

#include "runtime/Scene.h"
#include "runtime/qt/Pictures.h"
#include "runtime/qt/SceneAccessibility.h"
#include "runtime/qt/SceneWindow.h"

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

// A scene that takes the input when it shows over the other.
class Over final : public Scene {
public:
    static constexpr const char* kName = "Over";
    explicit Over(Runtime& rt) : Scene(rt, kName) {}
};

// The scene in a real window, its interface as Qt gives it to the accessibility bridge.
struct Exposed {
    Harness h{"end 100\n"};
    Asking& scene = h.runtime.scene<Asking>();
    HeldKeys held;
    PictureStore pictures;
    std::unique_ptr<SceneWindow> window;
    QAccessibleInterface* iface = nullptr;

    Exposed()
    {
        installSceneAccessibility();
        h.runtime.show(scene);
        window = std::make_unique<SceneWindow>(h.runtime, scene, held, pictures);
        window->show();
        iface = QAccessible::queryAccessibleInterface(window.get());
    }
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

} // namespace
