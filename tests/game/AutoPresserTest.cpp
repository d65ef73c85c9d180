#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/CanvasComponent.h"
#include "engine/ui/ScreenKit.h"
#include "game/AutoPresser.h"
#include "support/TestWorld.h"

using namespace Engine;
using namespace Engine::UI;

namespace {

// A level-end panel with "Next" and a prompt with "No" that can cover it.
class AutoPresserTest : public ::testing::Test {
protected:
    AutoPresserTest() {
        world.Ui();
        auto& object = world.ActiveScene().CreateGameObject("Screen");
        canvas = &object.AddComponent<CanvasComponent>().Root();
        panel = &ScreenKit::AddBlockingPanel(*canvas, "Panel");
        next = &ScreenKit::AddButton(*panel, "Next", "Next", ButtonRole::Primary,
                                     ScreenKit::Place({0, 0}));
        next->OnClick.Add([this] { pressed.push_back("Next"); });
        prompt = &ScreenKit::AddBlockingPanel(*canvas, "Prompt");
        no = &ScreenKit::AddButton(*prompt, "No", "No", ButtonRole::Secondary,
                                   ScreenKit::Place({0, 0}));
        no->OnClick.Add([this] {
            pressed.push_back("No");
            prompt->SetActive(false);
        });
        world.Frame();
    }

    AutoPresser& Presser(std::vector<std::string> names) {
        auto& object = world.ActiveScene().CreateGameObject("Presser");
        return object.AddComponent<AutoPresser>(std::move(names));
    }

    TestSupport::TestWorld world;
    Canvas* canvas = nullptr;
    Panel* panel = nullptr;
    Panel* prompt = nullptr;
    Button* next = nullptr;
    Button* no = nullptr;
    std::vector<std::string> pressed;
};

// A covered button is not clicked (the click would land on what covers it);
// the button on top is pressed first even when named later, and the covered
// one once it is uncovered. A press reaches its button in the next frame,
// one press a frame, and it is part of a recording of the run.
TEST_F(AutoPresserTest, PressesOnlyWhatAClickWouldReachAndTheRecordingHoldsIt) {
    auto& input = *world.System<InputSystem>();
    input.StartRecording();
    auto& presser = Presser({"Next", "No"});
    world.Frame();
    EXPECT_TRUE(pressed.empty());
    world.Frame();
    EXPECT_EQ(pressed, (std::vector<std::string>{"No"}));
    world.Frame();
    EXPECT_EQ(pressed, (std::vector<std::string>{"No", "Next"}));
    EXPECT_EQ(presser.Presses(), 2);
    auto recorded = input.StopRecording();
    ASSERT_TRUE(recorded);
    const std::string text = recorded->ToText();
    EXPECT_LT(text.find("press No\n"), text.find("press Next\n")) << text;
}

// Hidden or disabled buttons are passed over; a condition holds a name back
// until it is true; a button still shown after its press is pressed again
// only after RepeatSeconds (a screen may take a frame to close).
TEST_F(AutoPresserTest, HiddenDisabledHeldBackAndJustPressedButtonsWait) {
    prompt->SetActive(false);
    bool allowed = false;
    auto& presser = Presser({});
    presser.Add("Next", [&] { return allowed; });
    world.Pump(3);
    EXPECT_TRUE(pressed.empty());
    allowed = true;
    next->SetInteractable(false);
    world.Pump(3);
    EXPECT_TRUE(pressed.empty());
    next->SetInteractable(true);
    panel->SetActive(false);
    world.Pump(3);
    EXPECT_TRUE(pressed.empty());
    panel->SetActive(true);
    world.Pump(2);
    EXPECT_EQ(pressed.size(), 1u);
    // Next stays on screen: the next press comes RepeatSeconds later.
    world.PumpSeconds(AutoPresser::RepeatSeconds - 0.05);
    EXPECT_EQ(pressed.size(), 1u);
    world.PumpSeconds(0.1);
    EXPECT_EQ(pressed.size(), 2u);
    EXPECT_EQ(presser.Presses(), 2);
}

// A name pressed once for each time its condition comes to hold: a button
// that stays on screen is not pressed again until the condition has been
// false in between.
TEST_F(AutoPresserTest, AOncePressWaitsForItsConditionToComeBack) {
    prompt->SetActive(false);
    bool complete = true;
    auto& presser = Presser({});
    presser.Add("Next", [&] { return complete; }, true);
    world.PumpSeconds(1);
    EXPECT_EQ(pressed.size(), 1u);
    complete = false;
    world.Pump(2);
    complete = true;
    world.PumpSeconds(1);
    EXPECT_EQ(pressed.size(), 2u);
    EXPECT_EQ(presser.Presses(), 2);
}

// An area that closes on a tap inside it (not a button) is tapped in its
// middle while it is shown: down in one frame, up in the next.
TEST_F(AutoPresserTest, TapsTheMiddleOfAShownArea) {
    prompt->SetActive(false);
    auto& area = panel->AddChild<Widget>("Area");
    area.SetLayout(ScreenKit::Place({300, 200}, {200, 100}));
    area.SetActive(false);
    auto& input = *world.System<InputSystem>();
    input.StartRecording();
    auto& presser = Presser({});
    presser.AddTap("Area");
    world.Pump(3);
    EXPECT_EQ(presser.Presses(), 0);
    area.SetActive(true);
    world.Pump(3);
    EXPECT_EQ(presser.Presses(), 1);
    auto recorded = input.StopRecording();
    ASSERT_TRUE(recorded);
    const auto& entries = recorded->Entries();
    ASSERT_EQ(entries.size(), 2u) << recorded->ToText();
    EXPECT_EQ(entries[0].Event.Type, InputEventType::PointerDown);
    EXPECT_EQ(entries[1].Event.Type, InputEventType::PointerUp);
    EXPECT_TRUE(area.ContainsScreenPoint(entries[0].Event.Position));
    EXPECT_LT(entries[0].Time, entries[1].Time);
}

}  // namespace
