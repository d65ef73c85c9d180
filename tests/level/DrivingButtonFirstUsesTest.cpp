/*
 * Runs a simulated level to check that the first use of a driving button goes out as a
 * "FirstTimeEver" event, and goes out once. The tests set button values on the shared controls,
 * pump frames so that the listener sees them, then compare the events sent and the settings
 * stored. The drive direction matters too, because the brake stands for two different actions. The
 * last test needs no world: it calls the function that turns button values and a direction into
 * action names.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "LevelTestWorld.h"
#include "level/DrivingButtonFirstUses.h"

namespace {

using Engine::DrivingButton;
using LevelTests::LevelTestWorld;

Engine::VehicleControls& Controls() {
    return Engine::VehicleControls::Instance();
}

// A new player's level 2 (no tutorial panel), the car released.
class DrivingButtonFirstUsesTest : public ::testing::Test {
protected:
    DrivingButtonFirstUsesTest() {
        w.AsNewPlayer(2);
        w.Start(LevelTestWorld::FirstScene);
        // The car is held for a short time after set-up. Thirty frames outlast that hold, so the
        // brake can act on the car as soon as a test begins.
        w.World.Pump(30);
    }
    // The controls are one shared instance that outlives the fixture, so a button left held would
    // still be down in the next test.
    ~DrivingButtonFirstUsesTest() override { Controls().Reset(); }

    // The actions of the "FirstTimeEver" events sent so far, in order.
    std::vector<std::string> Reported() const {
        std::vector<std::string> out;
        for (const auto* e : w.Events("FirstTimeEver"))
            out.push_back(std::get<std::string>(LevelTestWorld::Param(*e, "Action")));
        return out;
    }
    void Hold(DrivingButton button, float value) { Controls().SetButton(button, value); }

    LevelTestWorld w;
};

TEST_F(DrivingButtonFirstUsesTest,
       ButtonsHeldTogetherAreReportedInTheCataloguesOrderOncePerInstall) {
    // The presses come in a different order from the expected list and all before one frame, so
    // the order of the events cannot come from the order of pressing.
    Hold(DrivingButton::Brake, 1);
    Hold(DrivingButton::Throttle, 0.5f);
    Hold(DrivingButton::SteerRight, 1);
    Hold(DrivingButton::SteerLeft, 0.2f);
    Hold(DrivingButton::Handbrake, 1);  // not one of the reported buttons
    w.World.Pump(1);
    EXPECT_EQ(Reported(),
              (std::vector<std::string>{"ArrowLeft", "ArrowRight", "Accelerate", "Brake"}));
    // The mark is a stored setting with one key per action, not just a flag in the listener.
    for (const char* key : {"FirstTimeEver_ArrowLeft", "FirstTimeEver_ArrowRight",
                            "FirstTimeEver_Accelerate", "FirstTimeEver_Brake"})
        EXPECT_EQ(w.Setting(key), 1) << key;

    // Held on, released and pressed again: nothing more.
    w.World.Pump(5);
    Controls().Reset();
    w.World.Pump(1);
    Hold(DrivingButton::SteerLeft, 1);
    w.World.Pump(2);
    EXPECT_EQ(Reported().size(), 4u);
}

TEST_F(DrivingButtonFirstUsesTest, BrakeHeldAtAStandstillIsABrakeThenAReverseOnceTheCarBacks) {
    ASSERT_EQ(w.Controller().Direction(), 1);
    Hold(DrivingButton::Brake, 1);
    w.World.Pump(1);
    EXPECT_EQ(Reported(), (std::vector<std::string>{"Brake"}));
    // Held at a standstill, the brake puts the car into reverse.
    ASSERT_TRUE(w.World.PumpUntil([&] { return w.Controller().Direction() < 0; }, 200));
    // The direction turns negative in the course of a frame, so one more is pumped for the held
    // brake to be seen with the car already in reverse.
    w.World.Pump(1);
    EXPECT_EQ(Reported(), (std::vector<std::string>{"Brake", "Reverse"}));
}

TEST_F(DrivingButtonFirstUsesTest, OneListenerWhicheverGameSceneIsLoaded) {
    // The count is taken in both scenes: a second listener added by the new scene would make it 2.
    EXPECT_EQ(Controls().ButtonsTested().Count(), 1u);
    // On to a level of the other game scene.
    w.Settings().SetInt("DesireLevel", 12);
    w.Manager().Reset(false);
    w.World.Pump(2);
    ASSERT_EQ(Engine::SceneManager::ActiveSceneBuildIndex(), LevelTestWorld::SecondScene);
    EXPECT_EQ(Controls().ButtonsTested().Count(), 1u);
    w.World.Pump(30);
    Hold(DrivingButton::Throttle, 1);
    w.World.Pump(3);
    EXPECT_EQ(Reported(), (std::vector<std::string>{"Accelerate"}));
}

// Where a button stops counting as unused, and what the brake stands for.
TEST(DrivingButtonFirstUsesActions, HeldPastATenthCountsAndTheBrakeFollowsTheDriveDirection) {
    using Buttons = Engine::DrivingButtonInputs;
    struct Case {
        Buttons Held;
        bool Backwards;
        std::vector<std::string_view> Expected;
    };
    // The values stand for left, right, throttle, brake and handbrake. Exactly 0.1 does not count
    // while 0.11 does, and a full handbrake adds nothing.
    const Case cases[] = {
        {Buttons{}, false, {}},
        {Buttons{0.1f, 0.1f, 0.1f, 0.1f, 1}, false, {}},
        {Buttons{0.11f, 0, 0, 0, 0}, false, {"ArrowLeft"}},
        {Buttons{0, 0.11f, 0, 0, 0}, true, {"ArrowRight"}},
        {Buttons{0, 0, 0.11f, 0, 0}, false, {"Accelerate"}},
        {Buttons{0, 0, 0, 0.11f, 0}, false, {"Brake"}},
        {Buttons{0, 0, 0, 1, 0}, true, {"Reverse"}},
        {Buttons{1, 1, 1, 1, 1}, true, {"ArrowLeft", "ArrowRight", "Accelerate", "Reverse"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DrivingButtonFirstUses::Actions(c.Held, c.Backwards), c.Expected)
            << c.Held.SteerLeft << " " << c.Held.SteerRight << " " << c.Held.Throttle << " "
            << c.Held.Brake << " backwards " << c.Backwards;
}

}  // namespace
