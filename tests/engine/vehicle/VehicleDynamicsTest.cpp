/*
 * Drives a simulated car with scripted inputs and checks the motion that comes out: top speed,
 * braking, reversing, steering, standing still and wheel poses. Most tests let the car settle
 * first, then hold one set of inputs for some seconds and compare pose or speed with generous
 * bounds. Inputs are written as throttle, brake, steer, handbrake. The rest checks that unusable
 * definitions and bodies are refused, and that the same script gives exactly the same pose twice.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/vehicle/VehicleTestScene.h"

using Engine::CarDefinition;
using Engine::CarInputs;
using Engine::Quaternion;
using Engine::Vector3;
using EngineTests::VehicleTestScene;

namespace {

CarDefinition WithMaxSpeed(float kmh) {
    CarDefinition def;
    def.MaxSpeedKmh = kmh;
    return def;
}

// Distance moved along the car's forward direction since `start`.
float Progress(const VehicleTestScene& s, Vector3 start, Vector3 forward) {
    // The sign matters: a car that has backed up 3 m gives -3. Take `forward` before the drive, as
    // a unit vector, so that later turns don't change the measure.
    return Vector3::Dot(s.Position() - start, forward);
}

}  // namespace

class VehicleTopSpeedTest : public ::testing::TestWithParam<float> {};

// Runs one step at a time so that a brief overshoot is caught, not just the final speed. For a
// maximum of 40 the car must end at 39.5 or more, and no step may show more than 40.1.
TEST_P(VehicleTopSpeedTest, FullThrottleReachesTheMaximumAndNoMore) {
    VehicleTestScene s(WithMaxSpeed(GetParam()));
    s.Run(1, {});
    float highest = 0;
    for (int i = 0; i < 1000; ++i) {  // 20 s
        s.Run(VehicleTestScene::kDt, {1, 0, 0, 0});
        highest = std::max(highest, s.Car->SpeedKmh());
    }
    EXPECT_NEAR(s.Car->SpeedKmh(), GetParam(), 0.5f);
    EXPECT_LE(highest, GetParam() + 0.1f);
    EXPECT_EQ(s.Car->Direction(), 1);
    EXPECT_GT(s.Car->EngineRpm(), s.Car->Definition().IdleRpm);
}

INSTANTIATE_TEST_SUITE_P(MaxSpeeds, VehicleTopSpeedTest, ::testing::Values(40.0f, 90.0f));

TEST(VehicleDynamicsTest, BrakeStopsTheCarCompletelyAndHoldsIt) {
    VehicleTestScene s;
    s.Run(5, {1, 0, 0, 0});
    ASSERT_GT(s.Car->SpeedKmh(), 30.0f);
    int steps = 0;
    // The limit of 500 steps (10 s) keeps a car that won't stop from hanging the test; the check
    // below then fails, as it allows 250 steps, or 5 s.
    while (s.Car->SpeedKmh() > 0.05f && steps < 500) {
        s.Run(VehicleTestScene::kDt, {0, 1, 0, 0});
        ++steps;
    }
    EXPECT_LT(steps, 250) << "braking from speed should take well under 5 s";
    EXPECT_EQ(s.Car->Direction(), 1) << "stopping is not yet a gear change";
    s.Run(1, {});  // the nose comes back up
    Vector3 stoppedAt = s.Position();
    // No brake is pressed during these 5 s, so the car has to hold itself in place.
    s.Run(5, {});
    EXPECT_LT(Vector3::Distance(s.Position(), stoppedAt), 0.01f);
    EXPECT_TRUE(s.Car->IsHeld());
}

TEST(VehicleDynamicsTest, HoldingBrakeAtStandstillReversesTheCar) {
    VehicleTestScene s;
    s.Run(1, {});
    Vector3 start = s.Position(), forward = s.Forward();
    // The same pedal that stops a rolling car drives a standing one backwards, so 6 s of brake
    // from rest must change direction and cover more than 3 m in reverse.
    s.Run(6, {0, 1, 0, 0});
    EXPECT_EQ(s.Car->Direction(), -1);
    EXPECT_LT(s.Car->ForwardSpeed(), 0.0f);
    EXPECT_LT(Progress(s, start, forward), -3.0f);
    EXPECT_LE(s.Car->SpeedKmh(), s.Car->Definition().MaxReverseSpeedKmh + 0.1f);
    // Throttle in reverse brakes first, then changes back to forward.
    s.Run(6, {1, 0, 0, 0});
    EXPECT_EQ(s.Car->Direction(), 1);
    EXPECT_GT(s.Car->ForwardSpeed(), 0.0f);
}

TEST(VehicleDynamicsTest, StandingStillForTenSecondsMovesLessThanOneCentimetre) {
    VehicleTestScene s;
    s.Run(1, {});
    Vector3 rest = s.Position();
    s.Run(10, {});
    EXPECT_LT(Vector3::Distance(s.Position(), rest), 0.01f);

    // Also after a drive that ends with the brake released.
    s.Run(3, {1, 0, 0.3f, 0});
    // Lets go of the brake as soon as the car has all but stopped, because holding it longer would
    // start the car reversing.
    for (int i = 0; i < 500 && s.Car->SpeedKmh() > 0.05f; ++i)
        s.Run(VehicleTestScene::kDt, {0, 1, 0, 0});
    ASSERT_LT(s.Car->SpeedKmh(), 0.05f);
    // Ten steps without inputs let the body settle before its resting place is noted.
    s.Run(0.2f, {});
    rest = s.Position();
    s.Run(10, {});
    EXPECT_LT(Vector3::Distance(s.Position(), rest), 0.01f);
}

// Multiplying a measured value by SideSign lets one set of bounds serve both directions: a left
// turn ending at x = -2 gives -2 * -1 = 2, which passes the same "more than 1" check as a right
// turn.
struct SteerCase {
    const char* Name;
    float Steer;
    float SideSign;  // expected sign of the sideways drift and heading (+X right)
};

class VehicleSteeringTest : public ::testing::TestWithParam<SteerCase> {};

TEST_P(VehicleSteeringTest, SteeringTurnsTheCarThatWay) {
    // Start facing -Z (the default forward); +X is to the right.
    VehicleTestScene s;
    s.Run(1, {});
    s.Run(2, {0.6f, 0, GetParam().Steer, 0});
    Vector3 p = s.Position(), f = s.Forward();
    EXPECT_LT(p.z, -2.0f) << "still going forward";
    EXPECT_GT(p.x * GetParam().SideSign, 1.0f);
    EXPECT_GT(f.x * GetParam().SideSign, 0.3f);
    // Wheel 0 is a front wheel, and its steer angle has the same sign as the steering input.
    EXPECT_GT(s.Car->Wheel(0).SteerAngle * GetParam().SideSign, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Directions, VehicleSteeringTest,
                         ::testing::Values(SteerCase{"Right", 1.0f, 1.0f},
                                           SteerCase{"Left", -1.0f, -1.0f}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(VehicleDynamicsTest, StraightAheadStaysOnTheLine) {
    VehicleTestScene s;
    s.Run(4, {1, 0, 0, 0});
    EXPECT_LT(s.Position().z, -20.0f);
    // With the steering at zero the car may drift at most 5 cm sideways over more than 20 m, so a
    // lopsided force on the wheels would show up here.
    EXPECT_NEAR(s.Position().x, 0.0f, 0.05f);
}

TEST(VehicleDynamicsTest, WheelPositionsFollowTheBody) {
    VehicleTestScene s;
    s.Run(1, {});
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(s.Car->Wheel(i).Grounded) << i;
    // The car still stands at x = z = 0 facing -Z, so its wheels' world positions can be compared
    // directly with half the track width and wheel base. Wheel 0 is front left, wheel 3 rear
    // right.
    const auto& def = s.Car->Definition();
    // At rest the wheel centres stand a wheel radius above the ground, at the corners.
    EXPECT_NEAR(s.Car->Wheel(0).Position.x, -def.TrackWidth / 2, 0.01f);
    EXPECT_NEAR(s.Car->Wheel(0).Position.z, -def.WheelBase / 2, 0.01f);
    EXPECT_NEAR(s.Car->Wheel(3).Position.x, def.TrackWidth / 2, 0.01f);
    EXPECT_NEAR(s.Car->Wheel(3).Position.z, def.WheelBase / 2, 0.01f);
    EXPECT_NEAR(s.Car->Wheel(2).Position.y, def.WheelRadius, 0.01f);

    // Offsets from the body before the turn. Turning them by the same rotation and adding the new
    // position must give the new wheel centres.
    Vector3 before[4];
    for (int i = 0; i < 4; ++i)
        before[i] = s.Car->Wheel(i).Position - s.Position();
    Quaternion turn = Quaternion::AngleAxis(90, Vector3::Up());
    // Keeps the settled height, so that the wheels stand on the ground at the new place just as
    // they did before.
    Vector3 target{20, s.Position().y, -7};
    s.World.SetPose(s.Chassis, target, turn);
    // No step runs after the body is placed, so the wheel positions have to be brought up to date
    // by hand before they are read.
    s.Car->RefreshWheels();
    for (int i = 0; i < 4; ++i) {
        Vector3 expected = target + turn * before[i];
        EXPECT_NEAR(Vector3::Distance(s.Car->Wheel(i).Position, expected), 0.0f, 0.01f) << i;
    }
}

TEST(VehicleDynamicsTest, WheelRollStaysWithinOneTurnOnALongDrive) {
    VehicleTestScene s;
    s.Run(1, {});
    s.Run(20, {1, 0, 0, 0});  // some 2000 wheel turns at full speed
    ASSERT_GT(s.Car->SpeedKmh(), 30.0f);
    // Wrapping the angle keeps it precise: a float beyond 524288 degrees can move only in steps of
    // 0.0625. The absolute value is tested, so either rolling direction will do.
    for (int i = 0; i < 4; ++i)
        EXPECT_LT(std::fabs(s.Car->Wheel(i).SpinAngle), 360.0f) << i;
}

// Three phases: full throttle under a gas cut leaves the car standing, without the cut it pulls
// away, and with the cut back on the brake must still stop it.
TEST(VehicleDynamicsTest, GasCutIgnoresOnlyTheThrottle) {
    VehicleTestScene s;
    s.Run(1, {});
    s.Car->GasCut = true;
    s.Run(2, {1, 0, 0, 0});
    EXPECT_LT(s.Car->SpeedKmh(), 0.1f);
    s.Car->GasCut = false;
    s.Run(2, {1, 0, 0, 0});
    EXPECT_GT(s.Car->SpeedKmh(), 10.0f);
    s.Car->GasCut = true;
    // Follows the lowest speed over 3 s instead of the last one, since a brake held after the stop
    // can go on to drive the car in reverse.
    float slowest = s.Car->SpeedKmh();
    for (int i = 0; i < 150; ++i) {
        s.Run(VehicleTestScene::kDt, {1, 1, 0, 0});
        slowest = std::min(slowest, s.Car->SpeedKmh());
    }
    EXPECT_LT(slowest, 0.5f) << "the brake still works under a gas cut";
}

TEST(VehicleDynamicsTest, ForcedOffInputsAreTreatedAsReleasedButKept) {
    VehicleTestScene s;
    s.Run(1, {});
    s.Car->InputsForcedOff = true;
    s.Run(2, {1, 0, 1, 0});
    EXPECT_LT(s.Car->SpeedKmh(), 0.1f);
    // The stored inputs and the ones the car acts on are separate: Inputs still shows the full
    // throttle, while EffectiveInputs is all zero.
    EXPECT_FLOAT_EQ(s.Car->Inputs().Throttle, 1.0f);
    EXPECT_EQ(s.Car->EffectiveInputs(), CarInputs{});
    s.Car->InputsForcedOff = false;
    // Feeds the kept inputs straight back, full throttle and full steering, to show that they work
    // again once the block is lifted.
    s.Run(1, s.Car->Inputs());
    EXPECT_GT(s.Car->SpeedKmh(), 5.0f);
}

TEST(VehicleDynamicsTest, InputsAreClampedToTheirRanges) {
    VehicleTestScene s;
    // Throttle 3 becomes 1, brake -1 becomes 0, and steer -7 becomes -1, as steering alone has a
    // negative side. NaN compares false with every number, so a simple range check could let it
    // through; here it must become 0.
    s.Car->SetInputs({3, -1, -7, NAN});
    EXPECT_EQ(s.Car->Inputs(), (CarInputs{1, 0, -1, 0}));
}

TEST(VehicleDynamicsTest, StopZeroesMotionAndRevolutions) {
    VehicleTestScene s;
    s.Run(3, {1, 0, 0, 0});
    s.Car->Stop();
    // Exact zeros, with no step run in between: Stop takes effect at once. The throttle is cleared
    // too, or the next step would set the car moving again.
    EXPECT_EQ(s.Car->SpeedKmh(), 0.0f);
    EXPECT_EQ(s.Car->EngineRpm(), 0.0f);
    EXPECT_EQ(s.World.GetVelocity(s.Chassis), Vector3{});
    EXPECT_EQ(s.Car->Inputs().Throttle, 0.0f);
}

TEST(VehicleDynamicsTest, KinematicChassisIsNotDriven) {
    VehicleTestScene s;
    s.Run(1, {});
    Vector3 rest = s.Position();
    s.World.SetType(s.Chassis, Engine::BodyType::Kinematic);
    s.Run(2, {1, 0, 1, 0});
    // Compared exactly, because a kinematic chassis must not shift at all, even with full throttle
    // and steering. Back as a dynamic body the car must drive normally, with no broken numbers
    // left over from the pause.
    EXPECT_EQ(s.Position(), rest);
    s.World.SetType(s.Chassis, Engine::BodyType::Dynamic);
    s.Run(2, {1, 0, 0, 0});
    EXPECT_GT(s.Car->SpeedKmh(), 5.0f);
    EXPECT_TRUE(std::isfinite(s.Position().x));
}

// Break spoils a single field of an otherwise default definition, so a refusal can be put down to
// that field.
struct BadDefinition {
    const char* Name;
    void (*Break)(CarDefinition&);
};

class CarDefinitionValidationTest : public ::testing::TestWithParam<BadDefinition> {};

// A bad value has to be caught in three places: as a described problem, by Validate, and by the
// constructor. The constructor gets a working world and chassis, which leaves the definition as
// the reason for the throw.
TEST_P(CarDefinitionValidationTest, RejectsUnusableValues) {
    CarDefinition def;
    GetParam().Break(def);
    EXPECT_FALSE(def.Problem().empty());
    EXPECT_THROW(def.Validate(), std::invalid_argument);
    VehicleTestScene s;  // a valid car
    EXPECT_THROW(Engine::VehicleDynamics(s.World, s.Chassis, def), std::invalid_argument);
}

// The rows cover zero, negative, NaN and too large values. The last one sets MaxRpm equal to
// IdleRpm, which shows that the maximum must be strictly higher.
INSTANTIATE_TEST_SUITE_P(
    Fields, CarDefinitionValidationTest,
    ::testing::Values(BadDefinition{"Mass", [](CarDefinition& d) { d.Mass = 0; }},
                      BadDefinition{"MaxSpeed", [](CarDefinition& d) { d.MaxSpeedKmh = -1; }},
                      BadDefinition{"Engine", [](CarDefinition& d) { d.EngineForce = NAN; }},
                      BadDefinition{"Size", [](CarDefinition& d) { d.BodySize.y = 0; }},
                      BadDefinition{"Steer", [](CarDefinition& d) { d.MaxSteerAngle = 95; }},
                      BadDefinition{"Rpm", [](CarDefinition& d) { d.MaxRpm = d.IdleRpm; }}),
    [](const auto& info) { return std::string(info.param.Name); });

// The rejection cases start from the default and spoil one field, so they prove something only if
// the default itself passes.
TEST(VehicleDynamicsTest, DefaultDefinitionIsValid) {
    EXPECT_EQ(CarDefinition{}.Problem(), "");
}

TEST(VehicleDynamicsTest, ChassisMustBeAMovingBody) {
    Engine::PhysicsWorld world;
    Engine::BodySettings wall;
    wall.Boxes.push_back({});
    Engine::BodyId id = world.CreateBody(wall);
    // The body exists but was created without asking for motion; the next line uses an id that was
    // not handed out for this world. Both are refused in the same way.
    EXPECT_THROW(Engine::VehicleDynamics(world, id, CarDefinition{}), std::invalid_argument);
    EXPECT_THROW(Engine::VehicleDynamics(world, 999, CarDefinition{}), std::invalid_argument);
}

namespace {

// 20 s of scripted driving: accelerate, turn, brake, reverse, turn back.
struct Pose {
    Vector3 Position;
    Quaternion Rotation;
    float Speed;
};

// Builds a new scene on each call, so two runs share no state. Time is worked out from the step
// number instead of being summed up: step 300 is t = 6, which falls in the second stage, half
// throttle while turning left. The handbrake comes on for the last second.
Pose DriveScript() {
    VehicleTestScene s;
    for (int step = 0; step < 1000; ++step) {
        float t = static_cast<float>(step) * VehicleTestScene::kDt;
        CarInputs in;
        if (t < 5)
            in = {1, 0, 0.2f, 0};
        else if (t < 8)
            in = {0.5f, 0, -0.8f, 0};
        else if (t < 12)
            in = {0, 1, 0, 0};
        else if (t < 16)
            in = {0, 0.7f, 0.6f, 0};
        else
            in = {0.8f, 0, -0.3f, t > 19 ? 1.0f : 0.0f};
        s.Run(VehicleTestScene::kDt, in);
    }
    return {s.Position(), s.World.GetRotation(s.Chassis), s.Car->SpeedKmh()};
}

}  // namespace

TEST(VehicleDeterminismTest, SameInputsGiveTheSamePoseTwice) {
    Pose a = DriveScript();
    Pose b = DriveScript();
    // Two cars that never moved would also match, so the script must first be seen to cover some
    // distance.
    EXPECT_GT(a.Position.Magnitude(), 10.0f) << "the script really drives";
    // Exact comparison on purpose: a tolerance would hide small differences that grow over a
    // longer drive.
    EXPECT_EQ(a.Position, b.Position);
    EXPECT_EQ(a.Rotation.x, b.Rotation.x);
    EXPECT_EQ(a.Rotation.y, b.Rotation.y);
    EXPECT_EQ(a.Rotation.z, b.Rotation.z);
    EXPECT_EQ(a.Rotation.w, b.Rotation.w);
    EXPECT_EQ(a.Speed, b.Speed);
}

TEST(VehicleDynamicsTest, AParkedCarCanStillBeKnockedAside) {
    VehicleTestScene s;
    s.Run(1, {});
    ASSERT_TRUE(s.Car->IsHeld());
    Vector3 rest = s.Position();
    // A side hit of 3 m/s worth of momentum at the centre of mass.
    Vector3 com = s.World.GetPosition(s.Chassis) +
                  s.World.GetRotation(s.Chassis) * s.Car->Definition().CentreOfMass;
    // Impulse is mass times change of speed, so a mass of 1000 would get 3000. Pushing at the
    // centre of mass, turned into world space above, shoves the car sideways without spinning it.
    s.World.AddImpulse(s.Chassis, Vector3{3, 0, 0} * s.Car->Definition().Mass, com);
    s.Run(2, {});
    EXPECT_GT(s.Position().x - rest.x, 0.2f);
    EXPECT_TRUE(s.Car->IsHeld()) << "and it settles again";
}

TEST(VehicleDynamicsTest, AParkedCarStaysPutOnASlope) {
    // A 6 degree slope rising towards -Z; the car faces up it.
    Quaternion tilt = Quaternion::AngleAxis(6, Vector3::Right());
    Engine::PhysicsWorld world;
    Engine::BodySettings ground;
    ground.Rotation = tilt;
    // Turning the offset along with the slab keeps its upper face passing through the origin,
    // right under the car's starting point.
    ground.Position = tilt * Vector3{0, -0.5f, 0};
    ground.Boxes.push_back({{}, {200, 1, 200}, {}, 1});
    world.CreateBody(ground);
    CarDefinition def;
    Engine::BodyId chassis =
        Engine::VehicleDynamics::CreateChassis(world, def, {0, 0.05f, 0}, tilt);
    Engine::VehicleDynamics car(world, chassis, def);
    // Two seconds to settle, then ten more in which the car may creep less than 1 cm. No inputs
    // are set at any time.
    for (int i = 0; i < 100; ++i)
        world.Step(VehicleTestScene::kDt);
    ASSERT_TRUE(car.IsHeld());
    Vector3 rest = world.GetPosition(chassis);
    for (int i = 0; i < 500; ++i)
        world.Step(VehicleTestScene::kDt);
    EXPECT_LT(Vector3::Distance(world.GetPosition(chassis), rest), 0.01f);
}
