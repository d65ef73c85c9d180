#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "LevelTestWorld.h"
#include "engine/ui/CanvasComponent.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/WheelCollider.h"
#include "level/WheelLamps.h"
#include "level/ZoneDirectionIndicator.h"

// The HUD pieces that show where the zone is and which wheel is still out.
namespace {

using LevelTests::LevelTestWorld;
using Engine::Vector2;
using Engine::Vector3;

// Level 0 of a new player's run: the car at the origin facing -Z, the zone
// 12 m ahead. The chase camera is held still so each test places it.
class ZoneHudTest : public ::testing::Test {
protected:
    ZoneHudTest() {
        w.AsNewPlayer(0);
        w.Start(LevelTestWorld::FirstScene);
        w.World.Pump(2);
        w.Manager().ChaseCamera->SetEnabled(false);

        auto& hud = Engine::GameObject::Create("Hud");
        auto& canvas = hud.AddComponent<Engine::UI::CanvasComponent>().Root();
        auto& indicatorWidget = canvas.AddChild<Engine::UI::Widget>("Indicator");
        indicatorWidget.SetLayout(Engine::UI::RectTransform::At({0, 0}, {0, 0}, {180, 180}));
        auto& arrow = indicatorWidget.AddChild<Engine::UI::Image>("Arrow");
        auto& distance = indicatorWidget.AddChild<Engine::UI::Text>("Distance");
        indicator = &hud.AddComponent<ZoneDirectionIndicator>();
        indicator->Indicator = indicatorWidget;
        indicator->Arrow = arrow;
        indicator->DistanceText = distance;
        Indicator = &indicatorWidget;
        Arrow = &arrow;
        Distance = &distance;

        lamps = &hud.AddComponent<WheelLamps>();
        for (auto& lamp : lamps->Lamps)
            lamp = canvas.AddChild<Engine::UI::Image>("Lamp");
        Size = canvas.Size();
    }

    ParkingPoint& Zone() { return *ParkingPoint::instance; }
    Vector3 ZoneCentre() { return Zone().Collider->GetBounds().Center; }
    // The camera 3 m up at `at`, looking at a point at ground level.
    void Camera(Vector3 at, Vector3 lookAt) {
        auto& t = Engine::Camera::Main()->GetTransform();
        t.SetPosition({at.x, 3, at.z});
        t.LookAt({lookAt.x, 0, lookAt.z});
    }
    // The camera behind the car, looking along a compass heading (degrees,
    // 0 = -Z, 90 = +X).
    void CameraLooking(float heading) {
        const float r = heading * 0.017453292f;
        const Vector3 car = w.Car().GetTransform().Position();
        const Vector3 dir{std::sin(r), 0, -std::cos(r)};
        Camera(car - dir * 6.0f, car + dir * 10.0f);
    }
    void PlaceCar(Vector3 position) {
        w.Car().GetTransform().SetPositionAndRotation(position, Engine::Quaternion::Identity());
        w.Body().SetVelocity({});
    }

    LevelTestWorld w;
    ZoneDirectionIndicator* indicator = nullptr;
    WheelLamps* lamps = nullptr;
    Engine::UI::Widget* Indicator = nullptr;
    Engine::UI::Widget* Arrow = nullptr;
    Engine::UI::Text* Distance = nullptr;
    Vector2 Size;
};

TEST_F(ZoneHudTest, NoArrowWhileTheZoneIsOnScreenAndNear) {
    CameraLooking(0);
    w.World.Frame();
    EXPECT_FALSE(indicator->IsShowing());
    EXPECT_FALSE(Indicator->ActiveSelf());
    EXPECT_NEAR(indicator->Distance(), 12.0f, 1.0f);
}

// A far zone in view: the arrow floats above it, pointing down, with the
// distance along the ground in whole metres.
TEST_F(ZoneHudTest, AFarZoneInViewGetsTheArrowAboveItWithTheDistance) {
    PlaceCar({0, 0, 40});
    CameraLooking(0);
    w.World.Frame();
    ASSERT_TRUE(indicator->IsShowing());
    EXPECT_TRUE(Indicator->ActiveSelf());
    const Vector3 car = w.Car().GetTransform().Position();
    const Vector3 zone = ZoneCentre();
    const float metres = std::hypot(zone.x - car.x, zone.z - car.z);
    EXPECT_GT(metres, ZoneDirectionIndicator::FarDistance);
    EXPECT_EQ(Distance->GetText(), std::to_string(std::lround(metres)) + " m");
    EXPECT_FLOAT_EQ(indicator->Heading(), 90.0f);
    EXPECT_FLOAT_EQ(Arrow->LocalEulerAngles().z, 90.0f);
    const Vector3 onScreen = Engine::Camera::Main()->WorldToScreenPoint(
        zone, static_cast<int>(Size.x), static_cast<int>(Size.y));
    EXPECT_NEAR(Indicator->Position().x, onScreen.x, 1.0f);
    EXPECT_LT(Indicator->Position().y, onScreen.y);
}

// Off screen, however near: the arrow sits at the edge on the zone's side
// and points that way; behind the camera, at the side to turn to.
TEST_F(ZoneHudTest, AZoneOffScreenGetsTheArrowAtTheEdgeOnItsSide) {
    struct Case {
        float CameraHeading;  // the zone lies at 0
        bool RightEdge;
        float MinHeading, MaxHeading;
    };
    const float right = 0, down = 90, left = 180;
    for (const Case& c : {Case{-70, true, right - 45, right + 45},   // ahead, to the right
                          Case{70, false, left - 45, left + 45},     // ahead, to the left
                          Case{-160, true, right + 45, down + 1},    // behind, turn right
                          Case{160, false, down - 1, left - 45}}) {  // behind, turn left
        CameraLooking(c.CameraHeading);
        w.World.Frame();
        ASSERT_TRUE(indicator->IsShowing()) << c.CameraHeading;
        const float edge = c.RightEdge ? Size.x - ZoneDirectionIndicator::SideMargin
                                       : ZoneDirectionIndicator::SideMargin;
        EXPECT_NEAR(Indicator->Position().x, edge, 1.0f) << c.CameraHeading;
        EXPECT_GE(Indicator->Position().y, ZoneDirectionIndicator::TopMargin) << c.CameraHeading;
        EXPECT_LE(Indicator->Position().y, Size.y - ZoneDirectionIndicator::BottomMargin)
            << c.CameraHeading;
        EXPECT_GE(indicator->Heading(), c.MinHeading) << c.CameraHeading;
        EXPECT_LE(indicator->Heading(), c.MaxHeading) << c.CameraHeading;
        EXPECT_EQ(Distance->GetText(), "12 m") << c.CameraHeading;
    }
}

TEST_F(ZoneHudTest, TheArrowGoesWhenTheLevelEnds) {
    for (bool* ended : {&GameManager::IsLevelComplete, &GameManager::isGameover}) {
        CameraLooking(180);
        w.World.Frame();
        ASSERT_TRUE(indicator->IsShowing());
        *ended = true;
        w.World.Frame();
        EXPECT_FALSE(indicator->IsShowing());
        EXPECT_FALSE(Indicator->ActiveSelf());
        *ended = false;
    }
}

// The lamps light, wheel by wheel, only while the zone checks the car.
TEST_F(ZoneHudTest, TheLampsShowWhichWheelsStandInsideWhileTheZoneChecks) {
    std::vector<Vector3> wheels;
    for (const auto* wheel : w.Controller().Wheels())
        wheels.push_back(wheel->Position());
    ASSERT_EQ(wheels.size(), 4u);
    // The zone's box around some of the wheels (front left, front right,
    // rear left, rear right).
    auto around = [&](std::vector<std::size_t> inside) {
        Vector3 lo = wheels[inside[0]], hi = lo;
        for (std::size_t i : inside) {
            lo = Vector3::Min(lo, wheels[i]);
            hi = Vector3::Max(hi, wheels[i]);
        }
        lo = lo - Vector3{0.2f, 1, 0.2f};
        hi = hi + Vector3{0.2f, 1, 0.2f};
        Zone().GetTransform().SetPositionAndRotation((lo + hi) * 0.5f,
                                                     Engine::Quaternion::Identity());
        auto& box = *Engine::RefCast<Engine::BoxCollider>(Zone().Collider);
        box.SetCenter({});
        box.SetSize(hi - lo);
    };
    struct Case {
        std::vector<std::size_t> Inside;
        bool Tracking;
        std::array<bool, 4> Lit;
    };
    for (const Case& c : {Case{{0, 1}, true, {true, true, false, false}},
                          Case{{0, 2}, true, {true, false, true, false}},
                          Case{{3}, true, {false, false, false, true}},
                          Case{{0, 1}, false, {false, false, false, false}}}) {
        around(c.Inside);
        Zone().ParkingTrack = c.Tracking;
        w.World.Frame();
        EXPECT_EQ(lamps->LitWheels(), c.Lit) << c.Inside.size() << " " << c.Tracking;
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(lamps->Lamps[i]->GetColor(), c.Lit[i] ? lamps->Lit : lamps->Dim) << i;
    }
    EXPECT_EQ(w.Log.Sink->Count("Ended level 0: Success"), 0u);
}

}  // namespace
