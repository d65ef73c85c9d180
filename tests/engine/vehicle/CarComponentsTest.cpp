/*
 * Drives cars built from a controller, a body and wheels through a stepped physics world, and
 * checks them when wrongly set up, disabled, partly destroyed, crashed or steered from the
 * keyboard. The world comes before the objects, which are created through static calls that take
 * no world. A driving test then lays the ground, makes a car at a pose, usually lets it settle for
 * some steps, sets inputs and steps on before it reads the result. The camera tests look at where
 * a camera goes as its target moves, its mode changes or a kick wears off. One scripted drive is
 * run twice to show that equal inputs end in an equal pose.
 */
#include <gtest/gtest.h>

#include "engine/core/Lifetime.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsTestWorld.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/FollowCamera.h"
#include "engine/vehicle/ShowroomCamera.h"
#include "engine/vehicle/VehicleControls.h"
#include "engine/vehicle/WheelCollider.h"
#include "support/RecordingLogSink.h"

using Engine::CarController;
using Engine::CarDefinition;
using Engine::CarInputs;
using Engine::FollowCamera;
using Engine::GameObject;
using Engine::Quaternion;
using Engine::Vector3;
using Engine::WheelCollider;
using EngineTests::PhysicsTestWorld;

namespace {

// A height of 1 centred on -0.5 puts the top at y 0, the height at which the cars are placed.
GameObject& Ground() {
    return EngineTests::MakeBox("Ground", {0, -0.5f, 0}, {2000, 1, 2000}, false,
                                EngineTests::kNoBody);
}

CarController& MakeCar(const std::string& name, Vector3 at, bool player = false,
                       Quaternion rotation = {}) {
    auto& root = GameObject::Create(name);
    // The pose is set before Assemble, so the car's parts are added to an object already in its
    // place.
    root.GetTransform().SetPositionAndRotation(at, rotation);
    return CarController::Assemble(root, CarDefinition{}, player);
}

}  // namespace

TEST(CarControllerTest, ACarWithoutFourWheelsIsASetUpError) {
    // The capture starts before the world, so it is in place when the controller reports its
    // error.
    TestSupport::CapturedLog log;
    PhysicsTestWorld w;
    auto& root = GameObject::Create("Broken");
    // Put together by hand, because Assemble would supply the wheels. The lone wheel has to be
    // there before the controller, which counts its wheels during AddComponent: the log is checked
    // straight after that call, with no step between.
    root.AddComponent<Engine::Rigidbody>();
    root.AddComponent<Engine::BoxCollider>();
    auto& wheel = GameObject::Create("Wheel", &root.GetTransform());
    wheel.AddComponent<WheelCollider>();
    auto& car = root.AddComponent<CarController>();
    EXPECT_EQ(log.Sink->Count("needs 4 wheel colliders among its children, found 1"), 1u);
    EXPECT_EQ(car.Dynamics(), nullptr);
    w.Steps(3);  // and nothing breaks afterwards
    EXPECT_EQ(car.Speed(), 0.0f);
}

TEST(CarControllerTest, DrivesAndStopsWithWheelsFollowingTheBody) {
    PhysicsTestWorld w;
    Ground();
    auto& car = MakeCar("Player", {0, 0, 0});
    // A step is 0.02 s, so the car gets half a second to settle on its wheels.
    w.Steps(25);
    ASSERT_NE(car.Dynamics(), nullptr);
    ASSERT_EQ(car.Wheels().size(), 4u);
    car.SetThrottleInput(1);
    w.Steps(150);
    EXPECT_GT(car.Speed(), 40.0f);
    EXPECT_EQ(car.Direction(), 1);
    Vector3 p = car.GetTransform().Position();
    EXPECT_LT(p.z, -20.0f) << "forward is -Z";
    for (WheelCollider* wheel : car.Wheels()) {
        EXPECT_TRUE(wheel->IsGrounded());
        // The car has travelled more than 20 by now, so a wheel within 2 of it cannot have been
        // left at the start.
        EXPECT_LT(Vector3::Distance(wheel->Position(), p), 2.0f);
        EXPECT_LT(Vector3::Distance(wheel->GetTransform().Position(), wheel->Position()), 0.05f)
            << "the wheel object sits on its wheel";
    }
    car.SetInputs({0, 1, 0, 0});
    EXPECT_TRUE(w.World().PumpUntil([&] { return car.Speed() < 0.05f; }, 300));
    car.SetInputs({});
    // With the inputs released the car must not creep: 100 steps are 2 s, in which it may shift by
    // less than 0.02.
    Vector3 stopped = car.GetTransform().Position();
    w.Steps(100);
    EXPECT_LT(Vector3::Distance(car.GetTransform().Position(), stopped), 0.02f);
}

TEST(CarControllerTest, StateSetBeforeTheCarWakesIsKept) {
    PhysicsTestWorld w;
    Ground();
    auto& root = GameObject::Create("Car");
    // While the object is inactive the controller sleeps, so the calls below reach it before it
    // wakes. Their values have to be kept and handed to Dynamics on activation.
    root.SetActive(false);
    auto& car = CarController::Assemble(root, CarDefinition{});
    car.SetGasCut(true);
    car.SetInputsForcedOff(true);
    car.SetInputs({1, 0, 0.5f, 0});
    root.SetActive(true);
    ASSERT_NE(car.Dynamics(), nullptr);
    EXPECT_TRUE(car.Dynamics()->GasCut);
    EXPECT_TRUE(car.Dynamics()->InputsForcedOff);
    EXPECT_FLOAT_EQ(car.SteerInput(), 0.5f);
    // The throttle is already at 1, yet the gas cut and the forced-off inputs must hold the car.
    // Lifting the two is then enough to move it, as the throttle is not set again.
    w.Steps(50);
    EXPECT_LT(car.Speed(), 0.1f);
    car.SetGasCut(false);
    car.SetInputsForcedOff(false);
    w.Steps(50);
    EXPECT_GT(car.Speed(), 5.0f);
}

TEST(CarControllerTest, DisabledCarStandsButIsNotDriven) {
    PhysicsTestWorld w;
    Ground();
    auto& car = MakeCar("Car", {0, 0, 0});
    w.Steps(10);
    car.SetEnabled(false);
    // Set while the controller is disabled, the throttle has no effect yet but must be remembered:
    // the car drives off once enabled, without a second call.
    car.SetThrottleInput(1);
    w.Steps(50);
    EXPECT_LT(car.Speed(), 0.1f);
    EXPECT_NEAR(car.GetTransform().Position().y, 0.0f, 0.03f) << "still on its wheels";
    car.SetEnabled(true);
    w.Steps(50);
    EXPECT_GT(car.Speed(), 5.0f);
}

TEST(CarControllerTest, DeactivatedAndReactivatedCarDrivesAgain) {
    PhysicsTestWorld w;
    Ground();
    auto& car = MakeCar("Car", {0, 0, 0});
    w.Steps(10);
    // The whole object goes here, not just its controller. The throttle is set only after the
    // return, so nothing is asked about inputs kept across the break.
    car.GetGameObject().SetActive(false);
    w.Steps(5);
    car.GetGameObject().SetActive(true);
    car.SetThrottleInput(1);
    w.Steps(50);
    EXPECT_GT(car.Speed(), 5.0f);
}

TEST(CarControllerTest, AWheelOrControllerDestroyedOnItsOwnIsNoLongerReachedThroughTheOther) {
    PhysicsTestWorld w;
    Ground();
    auto& car = MakeCar("Car", {0, 0, 0});
    w.Steps(10);
    ASSERT_EQ(car.Wheels().size(), 4u);
    WheelCollider* rearRight = car.Wheels()[3];
    Engine::Destroy(rearRight->GetGameObject());
    car.SetThrottleInput(1);
    w.Steps(20);  // the wheel objects are moved every frame
    // The list must shrink to the living wheels instead of keeping a dead pointer. The survivors
    // keep their own index, which is why the loop asks for Index() and not for a place in the
    // list.
    ASSERT_EQ(car.Wheels().size(), 3u);
    for (WheelCollider* wheel : car.Wheels())
        EXPECT_NE(wheel->Index(), 3);

    WheelCollider& frontLeft = *car.Wheels()[0];
    ASSERT_EQ(frontLeft.Car(), &car);
    // Only the controller component is destroyed; its object and the remaining wheels stay. A
    // wheel without a controller has to answer with null, a zero radius and no ground contact, and
    // fall back on its own transform for its position.
    Engine::Destroy(car);
    w.Steps(2);
    EXPECT_EQ(frontLeft.Car(), nullptr);
    EXPECT_EQ(frontLeft.Radius(), 0.0f);
    EXPECT_FALSE(frontLeft.IsGrounded());
    EXPECT_EQ(frontLeft.Position(), frontLeft.GetTransform().Position());
}

TEST(CarControllerTest, CrashIntoKinematicOtherCarIsReportedToBothAndKicksTheCamera) {
    PhysicsTestWorld w;
    Ground();
    auto& traffic = MakeCar("Traffic", {0, 0, -12});
    traffic.GetGameObject().SetTag("OtherCar");
    // A kinematic body is not pushed by contacts, so the traffic car must still be at z -12 after
    // the hit.
    traffic.GetRigidbody()->SetIsKinematic(true);
    // Each log entry names the other object and then its tag, so the player's log reads "Traffic
    // OtherCar" and this one "Player Player".
    auto& trafficLog = traffic.GetGameObject().AddComponent<EngineTests::ContactLog>();
    auto& player = MakeCar("Player", {0, 0, 0}, true);
    player.GetGameObject().SetTag("Player");
    auto& playerLog = player.GetGameObject().AddComponent<EngineTests::ContactLog>();
    auto& cameraObject = GameObject::Create("Camera");
    auto& camera = cameraObject.AddComponent<FollowCamera>();
    camera.SetTarget(&player);
    EXPECT_EQ(FollowCamera::Active(), &camera);
    EXPECT_EQ(CarController::ActivePlayer(), &player);
    EXPECT_EQ(CarController::ActivePlayerWheels().size(), 4u);
    w.Steps(10);
    // Drive straight into it without the keyboard: not player-controlled now.
    player.SetPlayerControlled(false);
    player.SetThrottleInput(1);
    // Stepping ends as soon as the contact is logged, so the camera is read before its kick has
    // died away. The limit of 200 steps keeps a missed crash from looping forever.
    for (int i = 0; i < 200 && playerLog.Count("CollisionEnter Traffic OtherCar") == 0; ++i)
        w.Steps(1);
    bool kicked = camera.CollisionPositionOffset.Magnitude() > 0 ||
                  camera.TargetFieldOfView < camera.DefaultFieldOfView;
    EXPECT_EQ(playerLog.Count("CollisionEnter Traffic OtherCar"), 1);
    EXPECT_EQ(trafficLog.Count("CollisionEnter Player Player"), 1);
    EXPECT_TRUE(kicked) << "the crash of the followed car kicks the camera";
    EXPECT_NEAR(traffic.GetTransform().Position().z, -12.0f, 1e-4f);
}

TEST(CarControllerTest, PlayerCarReadsTheKeyboardAndTestsTheButtonsEachFrame) {
    PhysicsTestWorld w;
    auto& input = Engine::InputSystem::Install(w.World().Runtime());
    // The controls are one instance shared between tests, so they are reset first. The listener is
    // removed at the end because it refers to the local counter, which is gone once the test
    // returns.
    Engine::VehicleControls::Instance().Reset();
    int tests = 0;
    auto id = Engine::VehicleControls::Instance().ButtonsTested().Add(
        [&](const Engine::DrivingButtonInputs&) { ++tests; });
    Ground();
    auto& car = MakeCar("Player", {0, 0, 0}, true);
    w.Steps(5);
    input.Feed(Engine::InputEvent::KeyDown(Engine::KeyCode::W));
    input.Feed(Engine::InputEvent::KeyDown(Engine::KeyCode::D));
    w.Steps(60);
    EXPECT_FLOAT_EQ(car.ThrottleInput(), 1.0f);
    EXPECT_FLOAT_EQ(car.SteerInput(), 1.0f);
    EXPECT_GT(car.GetTransform().Position().x, 0.5f) << "turned right";
    // The 5 steps before the keys and the 60 after them make 65, so the buttons must be tested at
    // least once a step, with or without a key held.
    EXPECT_GE(tests, 65);
    Engine::VehicleControls::Instance().ButtonsTested().Remove(id);
}

namespace {

struct FinalPose {
    Vector3 Position;
    Quaternion Rotation;
};

// 20 s of scripted driving through the engine's own loop.
FinalPose HeadlessDrive() {
    PhysicsTestWorld w;
    Ground();
    // Five loose boxes at x 0, 1.5, 3, 4.5 and 6 stand ahead of the car, so that contacts with
    // dynamic bodies can play a part in the comparison.
    for (int i = 0; i < 5; ++i)
        EngineTests::MakeBox("Cone" + std::to_string(i), {1.5f * static_cast<float>(i), 0.5f, -15},
                             {0.4f, 1, 0.4f}, false, EngineTests::kDynamic);
    auto& car = MakeCar("Player", {0, 0, 0});
    for (int frame = 0; frame < 1000; ++frame) {
        // Time comes from the frame number and not from a clock, so both runs get the same inputs.
        // Frame 200 is 4 s, full throttle with 0.3 of steering; frame 400 is 8 s, full brake with
        // -0.5.
        float t = static_cast<float>(frame) * 0.02f;
        CarInputs in;
        if (t < 6)
            in = {1, 0, t > 3 ? 0.3f : 0.0f, 0};
        else if (t < 10)
            in = {0, 1, -0.5f, 0};
        else if (t < 15)
            in = {0, 0.8f, 0.4f, 0};
        else
            in = {0.7f, 0, -0.2f, 0};
        car.SetInputs(in);
        w.Steps(1);
    }
    return {car.GetTransform().Position(), car.GetTransform().Rotation()};
}

}  // namespace

TEST(HeadlessDeterminismTest, TheSameScriptedDriveEndsInTheSamePose) {
    FinalPose a = HeadlessDrive();
    FinalPose b = HeadlessDrive();
    // Two cars that never left the origin would agree as well, so the drive must first be shown to
    // have gone somewhere.
    EXPECT_GT(a.Position.Magnitude(), 10.0f);
    EXPECT_EQ(a.Position, b.Position);
    EXPECT_EQ(a.Rotation.x, b.Rotation.x);
    EXPECT_EQ(a.Rotation.y, b.Rotation.y);
    EXPECT_EQ(a.Rotation.z, b.Rotation.z);
    EXPECT_EQ(a.Rotation.w, b.Rotation.w);
}

TEST(FollowCameraTest, StartsBehindWithoutSwingingInAndFollows) {
    PhysicsTestWorld w;
    Ground();
    Quaternion heading = Quaternion::AngleAxis(90, Vector3::Up());  // facing -X
    auto& car = MakeCar("Player", {10, 0, 0}, false, heading);
    auto& cameraObject = GameObject::Create("Camera");
    auto& camera = cameraObject.AddComponent<FollowCamera>();
    Vector3 forward = heading * Vector3::Forward();
    // With forward along -X this is 10 + 5 = 15 in x and 3 in y, the place the camera is compared
    // with after one step.
    cameraObject.GetTransform().SetPosition(Vector3{10, 0, 0} - forward * 5 + Vector3::Up() * 3);
    cameraObject.GetTransform().SetForward(forward);
    // Taken after the camera has been turned and before it gets its car, so that the chase begins
    // from this rotation and does not swing in from another.
    camera.TakeCurrentRotationAsTarget();
    camera.SetTarget(&car);
    Quaternion start = cameraObject.GetTransform().Rotation();
    w.Steps(1);
    // It moves off the start pose gently, towards the chase framing.
    EXPECT_LT(Quaternion::Angle(cameraObject.GetTransform().Rotation(), start), 2.0f);
    Vector3 behind = cameraObject.GetTransform().Position();
    EXPECT_NEAR(behind.x, 15, 0.4f);
    EXPECT_NEAR(behind.y, 3, 0.4f);

    car.SetThrottleInput(1);
    w.Steps(150);
    Vector3 carAt = car.GetTransform().Position();
    Vector3 cam = cameraObject.GetTransform().Position();
    // The car drives towards -X, so behind it means a larger x.
    EXPECT_GT(cam.x, carAt.x) << "still behind the car";
    EXPECT_LT(Vector3::Distance(cam, carAt), 14.0f);
}

TEST(FollowCameraTest, ViewModesCycleAndChangeTheView) {
    PhysicsTestWorld w;
    Ground();
    auto& car = MakeCar("Player", {0, 0, 0});
    auto& camera = GameObject::Create("Camera").AddComponent<FollowCamera>();
    camera.SetTarget(&car);
    std::vector<float> heights;
    // The list follows the camera's own cycle. Each pass checks the mode before moving on, so the
    // third NextViewMode has to wrap round to Chase.
    for (auto mode : {Engine::CameraViewMode::Chase, Engine::CameraViewMode::Parking,
                      Engine::CameraViewMode::Bonnet}) {
        EXPECT_EQ(camera.ViewMode(), mode);
        // Snapping puts the camera into its view at once, so the height belongs to this mode alone
        // and no steps are needed.
        camera.SnapToTarget();
        heights.push_back(camera.GetTransform().Position().y);
        camera.NextViewMode();
    }
    EXPECT_EQ(camera.ViewMode(), Engine::CameraViewMode::Chase);
    EXPECT_LT(heights[0], heights[1]) << "parking looks from higher up";
    EXPECT_LT(heights[2], heights[0]) << "the bonnet view is the lowest";
}

TEST(FollowCameraTest, CollisionKickDecaysBackSmoothly) {
    PhysicsTestWorld w;
    auto& camera = GameObject::Create("Camera").AddComponent<FollowCamera>();
    // No target is set, so the kick acts alone. A kick of 60 along z must give a direction of 2,
    // an offset of 10 the opposite way and a field of view cut from 60 to 45.
    camera.ApplyCollisionKick({0, 0, 60});
    EXPECT_NEAR(camera.CollisionDirection.z, 2.0f, 1e-4f);
    EXPECT_NEAR(camera.CollisionPositionOffset.z, -10.0f, 1e-4f);
    EXPECT_NEAR(camera.TargetFieldOfView, 45.0f, 1e-4f) << "at most 15 degrees less";
    EXPECT_GT(Quaternion::Angle(camera.CollisionRotation, Quaternion::Identity()), 1.0f);
    float previous = camera.CollisionPositionOffset.Magnitude();
    for (int i = 0; i < 5; ++i) {
        w.Steps(10);
        float now = camera.CollisionPositionOffset.Magnitude();
        // The offset has to shrink over each ten steps, so a spring that swings back out would
        // fail here.
        EXPECT_LT(now, previous);
        previous = now;
    }
    w.Steps(200);
    EXPECT_LT(camera.CollisionPositionOffset.Magnitude(), 0.01f);
    EXPECT_NEAR(camera.TargetFieldOfView, camera.DefaultFieldOfView, 0.05f);
    // The actual field of view trails its target, hence the wider tolerance of 0.1 against 0.05.
    EXPECT_NEAR(camera.FieldOfView(), camera.DefaultFieldOfView, 0.1f);
}

TEST(ShowroomCameraTest, DragsOrbitAndClearingTheTargetKeepsTheView) {
    PhysicsTestWorld w;
    auto& carObject = GameObject::Create("ShowCar");
    carObject.GetTransform().SetPosition({2, 0, 3});
    auto& camera = GameObject::Create("Camera").AddComponent<Engine::ShowroomCamera>();
    camera.SetTarget(&carObject.GetTransform());
    w.Steps(1);
    Vector3 pivot = camera.Pivot();
    Vector3 before = camera.GetTransform().Position();
    EXPECT_NEAR(Vector3::Distance(before, pivot), camera.Distance, 1e-3f);
    // A sideways drag has to carry the camera round the pivot: it moves by more than 1 while its
    // distance stays the same.
    camera.OnDrag({100, 0});
    w.Steps(1);
    Vector3 after = camera.GetTransform().Position();
    EXPECT_GT(Vector3::Distance(before, after), 1.0f);
    EXPECT_NEAR(Vector3::Distance(after, pivot), camera.Distance, 1e-3f);
    Vector3 look = camera.GetTransform().Forward();
    // For two unit vectors a dot product above 0.999 means less than about 2.6 degrees between
    // them, so the camera still faces the pivot.
    EXPECT_GT(Vector3::Dot(look, (pivot - after).Normalized()), 0.999f);
    camera.OnDrag({0, 10000});
    // Checked without a step in between, so the limit has to be applied inside OnDrag itself.
    EXPECT_EQ(camera.Pitch, camera.MaxPitch);
    camera.ClearTarget();
    EXPECT_EQ(camera.Target(), nullptr);
    // The former target moves away after it was cleared. The pivot must stay where it was, so the
    // camera has to keep its own copy of the place.
    carObject.GetTransform().SetPosition({50, 0, 0});
    w.Steps(1);
    EXPECT_EQ(camera.Pivot(), pivot);
}
