#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/physics/PhysicsTestWorld.h"
#include "engine/render/CameraView.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/FollowCamera.h"

using Engine::CameraViewMode;
using Engine::CarController;
using Engine::CarDefinition;
using Engine::FollowCamera;
using Engine::GameObject;
using Engine::Quaternion;
using Engine::Vector3;
using EngineTests::PhysicsTestWorld;

namespace {

void Ground() {
    EngineTests::MakeBox("Ground", {0, -0.5f, 0}, {2000, 1, 2000}, false, EngineTests::kNoBody);
}

CarController& MakeCar(Vector3 at, Quaternion rotation = {}) {
    auto& root = GameObject::Create("Player");
    root.GetTransform().SetPositionAndRotation(at, rotation);
    return CarController::Assemble(root, CarDefinition{});
}

FollowCamera& MakeCamera(CarController& car) {
    auto& camera = GameObject::Create("Camera").AddComponent<FollowCamera>();
    camera.SetTarget(&car);
    return camera;
}

// Where a world point shows in the camera's picture (16:9, 60 degrees high):
// x and y from -1 to 1 across the picture (+y up), z the distance ahead.
Vector3 OnScreen(const FollowCamera& camera, Vector3 world) {
    Engine::CameraView view;
    view.Position = camera.GetTransform().Position();
    view.Rotation = camera.GetTransform().Rotation();
    view.FieldOfView = 60.0f;
    Vector3 eye = view.ViewMatrix().MultiplyPoint(world);
    float ahead = -eye.z;
    float t = std::tan(view.FieldOfView * 0.5f * 3.14159265f / 180.0f);
    return {eye.x / (ahead * t * 16.0f / 9.0f), eye.y / (ahead * t), ahead};
}

bool Shows(Vector3 p) {
    return p.z > 0.3f && std::fabs(p.x) <= 1.0f && std::fabs(p.y) <= 1.0f;
}

// The outline of a car of the usual size, nose towards -Z: the body's box
// 1.8 m wide and 4.2 m long from 0.2 m to 0.9 m up, and a roof 1.5 m up
// from 0.6 m ahead of the centre to 1 m behind it.
const Vector3 kCarOutline[] = {
    {-0.9f, 0.2f, -2.1f}, {0.9f, 0.2f, -2.1f}, {-0.9f, 0.2f, 2.1f}, {0.9f, 0.2f, 2.1f},
    {-0.9f, 0.9f, -2.1f}, {0.9f, 0.9f, -2.1f}, {-0.9f, 0.9f, 2.1f}, {0.9f, 0.9f, 2.1f},
    {-0.7f, 1.5f, -0.6f}, {0.7f, 1.5f, -0.6f}, {-0.7f, 1.5f, 1.0f}, {0.7f, 1.5f, 1.0f},
};

struct FramingCase {
    CameraViewMode Mode;
    const char* Name;
    bool WholeCar;     // every corner of the car's body in the picture
    float LowestTop;   // the car's top edge on screen is at most this high (y)
    float MinHeight, MaxHeight;
    float SeenAhead;   // metres ahead on the ground that are still in view
};

}  // namespace

TEST(FollowCameraFramingTest, EachViewModeFramesTheCarAndTheGroundAhead) {
    const FramingCase cases[] = {
        {CameraViewMode::Chase, "chase", true, -1.0f / 3.0f + 0.12f, 3.5f, 6.0f, 30.0f},
        {CameraViewMode::Parking, "parking", true, 0.2f, 9.0f, 16.0f, 15.0f},
        {CameraViewMode::Bonnet, "bonnet", false, 1.0f, 1.0f, 1.6f, 40.0f},
    };
    PhysicsTestWorld w;
    Ground();
    // Facing +X, away from the origin, so nothing lines up with the world's axes.
    Quaternion heading = Quaternion::AngleAxis(-90, Vector3::Up());
    auto& car = MakeCar({20, 0, 5}, heading);
    auto& camera = MakeCamera(car);
    const Vector3 forward = heading * Vector3::Forward();
    for (const FramingCase& c : cases) {
        camera.SetViewMode(c.Mode);
        camera.SnapToTarget();
        Vector3 eye = camera.GetTransform().Position();
        EXPECT_GE(eye.y, c.MinHeight) << c.Name;
        EXPECT_LE(eye.y, c.MaxHeight) << c.Name;
        EXPECT_LT(camera.GetTransform().Forward().y, -0.05f) << c.Name << ": pitched down";

        float top = -1.0f;
        bool whole = true;
        for (const Vector3& local : kCarOutline) {
            Vector3 p = OnScreen(camera, car.GetTransform().TransformPoint(local));
            whole = whole && Shows(p);
            top = std::max(top, p.y);
        }
        if (c.WholeCar) {
            EXPECT_TRUE(whole) << c.Name << ": the whole car is in the picture";
            EXPECT_LE(top, c.LowestTop) << c.Name << ": the car stays low in the picture";
        }
        Vector3 ahead = car.GetTransform().Position() + forward * c.SeenAhead;
        EXPECT_TRUE(Shows(OnScreen(camera, ahead))) << c.Name << ": the ground ahead";
        Vector3 offside = ahead + Quaternion::AngleAxis(-90, Vector3::Up()) * forward * 4.0f;
        EXPECT_TRUE(Shows(OnScreen(camera, offside))) << c.Name << ": beside the way ahead";
    }
}

TEST(FollowCameraTest, AStandingCarGivesAStillCamera) {
    PhysicsTestWorld w;
    Ground();
    auto& car = MakeCar({0, 0, 0}, Quaternion::AngleAxis(30, Vector3::Up()));
    auto& camera = MakeCamera(car);
    w.Steps(200);  // the car settles on its wheels, the camera on its framing
    const Vector3 position = camera.GetTransform().Position();
    const Quaternion rotation = camera.GetTransform().Rotation();
    for (int i = 0; i < 100; ++i) {
        w.Steps(1);
        ASSERT_LT(Vector3::Distance(camera.GetTransform().Position(), position), 1e-3f)
            << "frame " << i;
        ASSERT_LT(Quaternion::Angle(camera.GetTransform().Rotation(), rotation), 0.05f)
            << "frame " << i;
    }
}

TEST(FollowCameraTest, AWallBetweenCarAndCameraPullsItIn) {
    PhysicsTestWorld w;
    Ground();
    auto& car = MakeCar({0, 0, 0});  // facing -Z: the camera stands towards +Z
    auto& camera = MakeCamera(car);
    w.Steps(100);
    const float free = camera.GetTransform().Position().z;
    ASSERT_GT(free, 6.0f);

    // A wall 4 m behind the car, higher than the camera; a parked car (a body
    // that moves) just behind the car does not count.
    auto& wall = EngineTests::MakeBox("Wall", {0, 4, 4}, {20, 8, 0.4f}, false,
                                      EngineTests::kNoBody);
    EngineTests::MakeBox("Parked", {0, 1.5f, 2.8f}, {1.8f, 3.0f, 1.0f}, false,
                         EngineTests::kKinematic);
    w.Steps(1);
    Vector3 pulled = camera.GetTransform().Position();
    EXPECT_LT(pulled.z, 4.0f - 0.2f) << "in front of the wall at once";
    EXPECT_GT(pulled.z, 2.5f) << "past the parked car";
    EXPECT_GT(pulled.y, 1.2f);
    w.Steps(100);
    EXPECT_LT(camera.GetTransform().Position().z, 4.0f - 0.2f) << "and it stays there";

    // Gone, the camera eases back out, without a jump.
    wall.SetActive(false);
    w.Steps(1);
    float first = camera.GetTransform().Position().z;
    EXPECT_LT(first - pulled.z, 1.0f);
    w.Steps(200);
    EXPECT_NEAR(camera.GetTransform().Position().z, free, 0.05f);
}

TEST(FollowCameraTest, ACeilingKeepsEveryViewUnderIt) {
    PhysicsTestWorld w;
    Ground();
    auto& car = MakeCar({0, 0, 0});
    auto& camera = MakeCamera(car);
    camera.CeilingHeight = 4.4f;
    for (CameraViewMode mode :
         {CameraViewMode::Chase, CameraViewMode::Parking, CameraViewMode::Bonnet}) {
        camera.SetViewMode(mode);
        w.Steps(150);
        Vector3 eye = camera.GetTransform().Position();
        EXPECT_LE(eye.y, 4.4f - camera.WallMargin + 1e-3f) << static_cast<int>(mode);
        EXPECT_GT(eye.z, mode == CameraViewMode::Bonnet ? -1.0f : 0.5f)
            << static_cast<int>(mode) << ": still behind the car, nearer it";
        if (mode != CameraViewMode::Bonnet) {
            EXPECT_TRUE(
                Shows(OnScreen(camera, car.GetTransform().Position() + Vector3{0, 1.0f, 0})))
                << static_cast<int>(mode) << ": the car in the picture";
        }
    }
    // Out in the open again, the chase view goes back up.
    camera.CeilingHeight = std::numeric_limits<float>::infinity();
    camera.SetViewMode(CameraViewMode::Chase);
    w.Steps(300);
    EXPECT_NEAR(camera.GetTransform().Position().y, camera.Framing(CameraViewMode::Chase).Height,
                0.05f);
}
