/*
 * Checks how keys, on-screen buttons, tilt, a joystick and a gamepad end up as one set of car
 * inputs. A table pairs a control mode with an action and the result it should give; each row gets
 * fresh controls and input, so nothing carries over between rows. Separate tests cover refused
 * mode numbers and the report of held buttons.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/vehicle/VehicleControls.h"

using Engine::CarInputs;
using Engine::DrivingButton;
using Engine::Input;
using Engine::InputEvent;
using Engine::KeyCode;
using Engine::VehicleControls;

namespace {

// Act is a plain function pointer, so a row's lambda can't capture anything and has to work
// through its two arguments. Expected lists throttle, brake, steer and handbrake in that order.
struct ControlCase {
    const char* Name;
    int Mode;
    void (*Act)(VehicleControls&, Input&);
    CarInputs Expected;
};

void Press(Input& input, KeyCode key) {
    input.Feed(InputEvent::KeyDown(key));
}

}  // namespace

class VehicleControlsTest : public ::testing::TestWithParam<ControlCase> {};

TEST_P(VehicleControlsTest, MapsToCarInputs) {
    VehicleControls controls;
    // A refused mode ends the row here, as the comparisons below would then run against a
    // different scheme.
    ASSERT_TRUE(controls.SetMode(GetParam().Mode));
    Input input;
    // The frame is opened before Act feeds its events, so that they belong to the frame that Read
    // looks at.
    input.BeginFrame();
    GetParam().Act(controls, input);
    CarInputs got = controls.Read(&input);
    EXPECT_FLOAT_EQ(got.Throttle, GetParam().Expected.Throttle);
    EXPECT_FLOAT_EQ(got.Brake, GetParam().Expected.Brake);
    EXPECT_FLOAT_EQ(got.Steer, GetParam().Expected.Steer);
    EXPECT_FLOAT_EQ(got.Handbrake, GetParam().Expected.Handbrake);
}

// The last argument turns each Name into part of a test name, so names must be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Schemes, VehicleControlsTest,
    ::testing::Values(
        ControlCase{"Nothing", 0, [](VehicleControls&, Input&) {}, {0, 0, 0, 0}},
        ControlCase{"WasdInAnyMode",
                    2,
                    [](VehicleControls&, Input& i) {
                        // Mode 2 takes its steering from the wheel, yet with the wheel untouched
                        // the A key still gives full left, -1.
                        Press(i, KeyCode::W);
                        Press(i, KeyCode::A);
                        Press(i, KeyCode::Space);
                    },
                    {1, 0, -1, 1}},
        ControlCase{"Arrows",
                    1,
                    [](VehicleControls&, Input& i) {
                        // The pointer moves as well, in the mode where it tilts the car, but
                        // steering must be exactly the arrow key's 1.
                        Press(i, KeyCode::DownArrow);
                        Press(i, KeyCode::RightArrow);
                        i.Feed(InputEvent::PointerMove({960, 500}));
                    },
                    {0, 1, 1, 0}},
        ControlCase{"Buttons",
                    0,
                    [](VehicleControls& c, Input&) {
                        c.SetButton(DrivingButton::SteerLeft, true);
                        c.SetButton(DrivingButton::Throttle, true);
                        c.SetButton(DrivingButton::Handbrake, true);
                    },
                    {1, 0, -1, 1}},
        ControlCase{"ButtonsIgnoredForSteeringInWheelMode",
                    2,
                    [](VehicleControls& c, Input&) {
                        // A held SteerLeft would give -1 in mode 0; here the wheel's 0.5 counts
                        // instead, while the brake button still works.
                        c.SetButton(DrivingButton::SteerLeft, true);
                        c.SetSteeringWheel(0.5f);
                        c.SetButton(DrivingButton::Brake, true);
                    },
                    {0, 1, 0.5f, 0}},
        ControlCase{"TiltFromMouseAcrossTheWindow",
                    1,
                    [](VehicleControls& c, Input& i) {
                        // The middle of a 1000 wide window is 500, so 750 is halfway to the right
                        // edge: (750 - 500) / 500 = 0.5.
                        c.ScreenWidth = 1000;
                        i.Feed(InputEvent::PointerMove({750, 100}));
                    },
                    {0, 0, 0.5f, 0}},
        ControlCase{"TiltFromASensor",
                    1,
                    [](VehicleControls& c, Input& i) {
                        // The pointer moves after the sensor value is set and must not replace it.
                        c.SetTilt(-0.25f);
                        i.Feed(InputEvent::PointerMove({999, 100}));
                    },
                    {0, 0, -0.25f, 0}},
        ControlCase{"JoystickDrivesAndSteers",
                    3,
                    [](VehicleControls& c, Input&) {
                        // One stick does both jobs: x is the steering, and a negative y becomes
                        // brake, -0.8 giving 0.8 with no throttle.
                        c.SetJoystick({0.6f, -0.8f});
                    },
                    {0, 0.8f, 0.6f, 0}},
        ControlCase{"ThrottleSource",
                    0,
                    [](VehicleControls& c, Input&) { c.ThrottleSource = [] { return 0.75f; }; },
                    {0.75f, 0, 0, 0}},
        ControlCase{"GamepadTriggersAndStick",
                    0,
                    [](VehicleControls&, Input& i) {
                        // The pad reports itself connected before its axes move. The trigger's 0.4
                        // passes through unchanged, while a stick at -0.1 is too close to the
                        // centre to steer.
                        InputEvent connected;
                        connected.Type = Engine::InputEventType::GamepadConnected;
                        i.Feed(connected);
                        i.Feed(InputEvent::AxisMoved(Engine::GamepadAxis::RightTrigger, 0.4f));
                        i.Feed(InputEvent::AxisMoved(Engine::GamepadAxis::LeftX, -0.1f));
                    },
                    {0.4f, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(VehicleControlsModeTest, OnlyKnownSchemesAreTaken) {
    VehicleControls controls;
    EXPECT_TRUE(controls.SetMode(3));
    EXPECT_EQ(controls.Mode(), Engine::TouchControlMode::Joystick);
    // A number outside the known schemes is refused on both sides, and the mode set before stays
    // in force.
    EXPECT_FALSE(controls.SetMode(4));
    EXPECT_FALSE(controls.SetMode(-1));
    EXPECT_EQ(controls.Mode(), Engine::TouchControlMode::Joystick);
}

TEST(VehicleControlsModeTest, ButtonTestReportsWhatIsHeld) {
    VehicleControls controls;
    std::vector<Engine::DrivingButtonInputs> seen;
    controls.ButtonsTested().Add([&](const Engine::DrivingButtonInputs& b) { seen.push_back(b); });
    // Each call reports the buttons as they are at that moment, so the first report is empty and
    // the second holds both later changes. A button set with true reads as 1, one set with 0.5
    // keeps its part-way value.
    controls.TestButtons();
    controls.SetButton(DrivingButton::SteerRight, true);
    controls.SetButton(DrivingButton::Brake, 0.5f);
    controls.TestButtons();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], Engine::DrivingButtonInputs{});
    EXPECT_FLOAT_EQ(seen[1].SteerRight, 1.0f);
    EXPECT_FLOAT_EQ(seen[1].Brake, 0.5f);
    controls.Reset();
    EXPECT_EQ(controls.Buttons(), Engine::DrivingButtonInputs{});
}
