/*
 * Drives a small menu with scripted key, pad and mouse events, and checks which control has the
 * focus, what gets pressed and which presses the game still sees. The fixture builds the screen
 * once for each test and runs a frame, so tests start with the menu open and focused. A test then
 * feeds events, runs a frame and reads the result. Handlers count clicks by button name, so
 * keyboard, pad and mouse presses are all measured in the same way.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasComponent.h"
#include "engine/ui/ScreenKit.h"
#include "engine/ui/UiTheme.h"
#include "support/TestWorld.h"
#include "support/UiTestHelpers.h"

using namespace Engine;
using namespace Engine::UI;

namespace {

// A driving HUD with a Pause button, and a navigable menu over it:
//     A  B  C
//        D
class FocusNavigationTest : public ::testing::Test {
protected:
    FocusNavigationTest() : interaction(world.Runtime()) {
        auto& object = world.ActiveScene().CreateGameObject("Screens");
        canvas = &object.AddComponent<CanvasComponent>().Root();
        hudPause = &Add(*canvas, "Pause", ScreenKit::Place({800, -450}, {200, 100}));
        menu = &ScreenKit::AddBlockingPanel(*canvas, "Menu");
        Vector2 size{300, 100};
        for (std::size_t i = 0; i < 3; ++i)
            Add(*menu, std::string(1, static_cast<char>('A' + i)), ScreenKit::Row(i, 3, 0, size));
        Add(*menu, "D", ScreenKit::Place({0, 200}, size));
        // The menu gets its default focus during a frame, so without this one tests would start
        // with nothing focused.
        world.Frame();
    }

    Button& Add(Widget& parent, const std::string& name, const RectTransform& layout) {
        Button& b = ScreenKit::AddButton(parent, name, name, ButtonRole::Primary, layout);
        // The handler keeps its own copy of the name, since the caller's string may be a temporary
        // that is gone long before a click.
        b.OnClick.Add([this, name] { ++clicks[name]; });
        return b;
    }
    // Searches the menu only, so Pause can't be found here. The result is dereferenced and cast
    // unchecked: the name must be that of a button in the menu.
    Button& Named(const std::string& name) { return *static_cast<Button*>(menu->Find(name)); }
    // Gives an empty string when nothing has the focus, so tests can compare names without a null
    // check.
    std::string FocusedName() {
        Widget* f = interaction.Ui().Focus().Focused();
        return f ? f->Name() : "";
    }
    // One frame with these events.
    void Frame(std::initializer_list<InputEvent> events) {
        // All events are fed before the frame runs, so a press and release passed together fall in
        // the same frame.
        for (const auto& e : events)
            interaction.Feed(e);
        world.Frame();
    }
    // Press and release in one frame, which must still count as a press. Tests that look at the
    // key while it is down use Frame and send the release later.
    void Key(KeyCode key) { Frame({InputEvent::KeyDown(key), InputEvent::KeyUp(key)}); }
    const Input& State() { return interaction.Input().State(); }

    // Must stay above interaction: members are built in the order declared, and interaction is
    // built from the world's runtime.
    TestSupport::TestWorld world;
    TestSupport::Interaction interaction;
    Canvas* canvas = nullptr;
    Panel* menu = nullptr;
    Button* hudPause = nullptr;
    // Reading a name that was never clicked gives 0, so tests need not fill the map first.
    std::map<std::string, int> clicks;
};

TEST_F(FocusNavigationTest, TheMenuOpensWithItsDefaultFocusAndAVisibleRing) {
    EXPECT_EQ(interaction.Ui().Focus().ActivePanel(), menu);
    EXPECT_EQ(FocusedName(), "A") << "no default named: the first control in order";
    EXPECT_TRUE(Named("A").IsSelected());
    EXPECT_EQ(Named("A").DisplayColor(), UiTheme::Current().Primary.Fill.Focused);

    auto items = interaction.Ui().BuildDrawList();
    int rings = 0;
    for (const auto& item : items) {
        // The draw list holds the whole screen. Only outlines are counted, and there must be
        // exactly one, around the focused button.
        if (item.What != UiDrawItem::Kind::Outline)
            continue;
        ++rings;
        EXPECT_EQ(item.WidgetId, Named("A").Id());
        EXPECT_EQ(item.Tint, UiTheme::Current().FocusRing);
        Engine::Rect button = Named("A").ScreenRect();
        EXPECT_LT(item.Bounds.x, button.x) << "the ring lies outside the button";
        EXPECT_GT(item.Bounds.XMax(), button.XMax());
    }
    EXPECT_EQ(rings, 1);

    // The default is taken when the panel opens, so the menu is closed and opened again, with a
    // frame after each change for the UI to notice it.
    menu->SetActive(false);
    menu->DefaultFocus = "D";
    world.Frame();
    EXPECT_EQ(FocusedName(), "");
    menu->SetActive(true);
    world.Frame();
    EXPECT_EQ(FocusedName(), "D");
}

TEST_F(FocusNavigationTest, ArrowsTabAndThePadMoveTheFocusAndWrap) {
    struct Step {
        InputEvent Event;
        const char* Expected;
    };
    // The rows form one walk: each starts from the focus the row before left, so their order
    // matters. Down from D wraps to B because B is in line with it. The stick moves the focus once
    // per push: 0.8 moves it, 0.95 is the same push, and it must come back near the centre before
    // 0.8 counts again.
    const Step steps[] = {
        {InputEvent::KeyDown(KeyCode::RightArrow), "B"},
        {InputEvent::KeyDown(KeyCode::RightArrow), "C"},
        {InputEvent::KeyDown(KeyCode::RightArrow), "A"},  // wraps to the far side
        {InputEvent::KeyDown(KeyCode::LeftArrow), "C"},
        {InputEvent::KeyDown(KeyCode::DownArrow), "D"},
        {InputEvent::KeyDown(KeyCode::DownArrow), "B"},  // wraps to the top, in line
        {InputEvent::ButtonDown(GamepadButton::DPadLeft), "A"},
        {InputEvent::ButtonDown(GamepadButton::DPadDown), "D"},
        {InputEvent::ButtonDown(GamepadButton::DPadUp), "B"},
        {InputEvent::KeyDown(KeyCode::Tab), "C"},
        {InputEvent::KeyDown(KeyCode::Tab), "D"},
        {InputEvent::KeyDown(KeyCode::Tab), "A"},  // wraps at the end of the order
        {InputEvent::AxisMoved(GamepadAxis::LeftX, 0.8f), "B"},
        {InputEvent::AxisMoved(GamepadAxis::LeftX, 0.95f), "B"},  // held: no repeat
        {InputEvent::AxisMoved(GamepadAxis::LeftX, 0.1f), "B"},   // back to the centre
        {InputEvent::AxisMoved(GamepadAxis::LeftX, 0.8f), "C"},
        {InputEvent::AxisMoved(GamepadAxis::LeftY, 0.9f), "D"},  // the pad's +Y is down
    };
    for (const Step& s : steps) {
        Frame({s.Event});
        // Releases the key or button in a frame of its own, so that the next row's press is a new
        // one. Stick rows need no release, as the table moves the stick back itself.
        if (s.Event.Type == InputEventType::KeyDown)
            Frame({InputEvent::KeyUp(s.Event.Key)});
        if (s.Event.Type == InputEventType::GamepadButtonDown)
            Frame({InputEvent::ButtonUp(s.Event.Button)});
        EXPECT_EQ(FocusedName(), s.Expected) << ScriptedInput::FormatEvent(s.Event);
    }
    // Shift+Tab goes back through the order.
    Frame({InputEvent::KeyDown(KeyCode::LeftShift), InputEvent::KeyDown(KeyCode::Tab)});
    EXPECT_EQ(FocusedName(), "C");
    Frame({InputEvent::KeyUp(KeyCode::Tab), InputEvent::KeyUp(KeyCode::LeftShift)});
}

TEST_F(FocusNavigationTest, DisabledAndCoveredControlsAreSkipped) {
    Named("B").SetInteractable(false);
    // The focus is on A, so skipping the disabled B lands on C.
    Key(KeyCode::RightArrow);
    EXPECT_EQ(FocusedName(), "C");
    // The focused control becomes disabled: the focus moves to the default.
    Named("C").SetInteractable(false);
    // The focus leaves a disabled control during a frame, not inside SetInteractable.
    world.Frame();
    EXPECT_EQ(FocusedName(), "A");
    // A card over D inside the same panel: D is not reachable.
    ScreenKit::AddCard(*menu, "Cover", {400, 200}, {0, 200});
    Key(KeyCode::DownArrow);
    // Checks only that D is not reached, and leaves open where the focus goes instead.
    EXPECT_NE(FocusedName(), "D");
}

TEST_F(FocusNavigationTest, EnterSpaceAndSouthPressTheFocusedButtonAsAClick) {
    Key(KeyCode::Enter);
    EXPECT_EQ(clicks["A"], 1);
    Key(KeyCode::RightArrow);
    Key(KeyCode::Space);
    EXPECT_EQ(clicks["B"], 1);
    Frame({InputEvent::ButtonDown(GamepadButton::South)});
    // The second click on B, after the one from Space: the pad adds to the same count.
    EXPECT_EQ(clicks["B"], 2);
    EXPECT_FALSE(State().GetButtonDown(GamepadButton::South)) << "the UI used this press";
    Frame({InputEvent::ButtonUp(GamepadButton::South)});
    // A disabled button pressed by keyboard does nothing, as a click would.
    Named("B").SetInteractable(false);
    Key(KeyCode::Enter);
    EXPECT_EQ(clicks["B"], 2);
    // A mouse click moves the focus to what it clicked.
    EXPECT_TRUE(interaction.Click(Named("D")));
    EXPECT_EQ(FocusedName(), "D");
}

TEST_F(FocusNavigationTest, EscapeAndEastRunTheBackActionAndTheGameDoesNotSeeThem) {
    Frame({InputEvent::KeyDown(KeyCode::Escape)});
    // With neither BackButton nor BackAction set, the UI leaves Escape alone even though a menu is
    // open.
    EXPECT_TRUE(State().GetKeyDown(KeyCode::Escape)) << "no back action: the key is the game's";
    Frame({InputEvent::KeyUp(KeyCode::Escape)});

    // BackButton names a control in the panel, and going back clicks it, so its own handler runs
    // and the count for D rises.
    menu->BackButton = "D";
    Frame({InputEvent::KeyDown(KeyCode::Escape)});
    EXPECT_EQ(clicks["D"], 1);
    EXPECT_FALSE(State().GetKeyDown(KeyCode::Escape)) << "a pause toggle must not see it too";
    // Only the press of this frame is hidden from the game; the key still reads as held.
    EXPECT_TRUE(State().GetKey(KeyCode::Escape));
    Frame({InputEvent::KeyUp(KeyCode::Escape)});

    // With the name cleared, only the BackAction can answer the next press.
    menu->BackButton.clear();
    int backs = 0;
    menu->BackAction = [&] { ++backs; };
    Frame({InputEvent::ButtonDown(GamepadButton::East)});
    EXPECT_EQ(backs, 1);
}

TEST_F(FocusNavigationTest, OnTheDrivingHudTheKeysDoNothingInTheUi) {
    menu->SetActive(false);
    world.Frame();
    // The HUD still shows Pause, but with the menu closed no panel takes the focus, so there is
    // nothing for the keys to move or press.
    EXPECT_EQ(interaction.Ui().Focus().ActivePanel(), nullptr);
    for (KeyCode key :
         {KeyCode::RightArrow, KeyCode::Tab, KeyCode::Enter, KeyCode::Space, KeyCode::Escape}) {
        Frame({InputEvent::KeyDown(key)});
        // Checked between press and release, while the key has only just gone down.
        EXPECT_TRUE(State().GetKeyDown(key)) << KeyCodeName(key) << " is the car's";
        Frame({InputEvent::KeyUp(key)});
    }
    Frame({InputEvent::ButtonDown(GamepadButton::South)});
    EXPECT_TRUE(State().GetButtonDown(GamepadButton::South));
    EXPECT_EQ(FocusedName(), "");
    EXPECT_EQ(clicks["Pause"], 0);
    EXPECT_FALSE(hudPause->IsSelected());
    // No focus means no ring, even with a button on screen.
    for (const auto& item : interaction.Ui().BuildDrawList())
        EXPECT_NE(item.What, UiDrawItem::Kind::Outline);
}

TEST_F(FocusNavigationTest, WhileAFieldTakesTypingKeysEditItAndTabMovesOn) {
    InputField& field =
        ScreenKit::AddTextInput(*menu, "Name", "Name", ScreenKit::Place({0, -200}, {600, 96}));
    // The field was added after the fixture's first frame, so it gets one of its own before it is
    // clicked.
    world.Frame();
    EXPECT_TRUE(interaction.Click(field));
    EXPECT_EQ(FocusedName(), "Name");
    // A typed space arrives twice, as a key and as text. The field must take only the text, or it
    // would hold more than "a b", and the key must not press a button.
    Frame({InputEvent::KeyDown(KeyCode::Space), InputEvent::TextTyped("a b")});
    Frame({InputEvent::KeyUp(KeyCode::Space)});
    EXPECT_EQ(field.GetText(), "a b");
    EXPECT_EQ(clicks["A"], 0) << "Space typed, it pressed nothing";
    // Tab is the exception: it isn't typed into the field but moves the focus on, which also ends
    // the typing.
    Key(KeyCode::Tab);
    EXPECT_FALSE(field.IsFocused());
    EXPECT_NE(FocusedName(), "Name");
}

}  // namespace
