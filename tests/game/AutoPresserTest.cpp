#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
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
// one once it is uncovered. One press a frame.
TEST_F(AutoPresserTest, PressesOnlyWhatAClickWouldReachOnePressAFrame) {
    auto& presser = Presser({"Next", "No"});
    world.Frame();
    EXPECT_EQ(pressed, (std::vector<std::string>{"No"}));
    world.Frame();
    EXPECT_EQ(pressed, (std::vector<std::string>{"No", "Next"}));
    EXPECT_EQ(presser.Presses(), 2);
}

// Hidden or disabled buttons are passed over; a condition holds a name back
// until it is true.
TEST_F(AutoPresserTest, HiddenDisabledAndHeldBackButtonsAreNotPressed) {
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
    world.Frame();
    EXPECT_EQ(pressed, (std::vector<std::string>{"Next"}));
    EXPECT_EQ(presser.Presses(), 1);
}

}  // namespace
