#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "LevelTestWorld.h"
#include "engine/vehicle/WheelCollider.h"

namespace {

using LevelTests::LevelTestWorld;

// Level 0 of a new player's run: the car stands at the origin facing -Z,
// the zone 12 m ahead. Tests move the car and the zone by hand.
class ParkingPointTest : public ::testing::Test {
protected:
    ParkingPointTest() {
        w.AsNewPlayer(0);
        w.Start(LevelTestWorld::FirstScene);
        w.World.Pump(2);
    }

    ParkingPoint& Zone() { return *ParkingPoint::instance; }
    Engine::BoxCollider& ZoneBox() {
        return *Engine::RefCast<Engine::BoxCollider>(Zone().Collider);
    }
    // Puts the zone's box (no turn) over the world box [min, max].
    void PlaceZone(Engine::Vector3 min, Engine::Vector3 max) {
        Zone().GetTransform().SetPositionAndRotation((min + max) * 0.5f,
                                                     Engine::Quaternion::Identity());
        ZoneBox().SetCenter({});
        ZoneBox().SetSize(max - min);
    }
    void PlaceCar(Engine::Vector3 position, float yaw) {
        w.Car().GetTransform().SetPositionAndRotation(position,
                                                      Engine::Quaternion::Euler(0, yaw, 0));
        w.Body().SetVelocity({});
    }
    std::vector<Engine::Vector3> Wheels() {
        std::vector<Engine::Vector3> out;
        for (const auto* wheel : w.Controller().Wheels())
            out.push_back(wheel->Position());
        return out;
    }
    Engine::Color ZoneColour() { return Zone().MeshRenderer->GetMaterial().Color; }
    std::size_t Completions() { return w.Log.Sink->Count("Ended level 0: Success"); }

    LevelTestWorld w;
};

TEST(ParkingPointSetUp, TheZoneOfTheShownLevelIsTheInstanceAndRecordsItsPlace) {
    LevelTestWorld w;
    w.AsNewPlayer(1);
    w.Start(LevelTestWorld::FirstScene);
    // Level 1's zone: spawn (100, 0, 0) turned 30 degrees, 12 m ahead.
    ParkingPoint& zone = *ParkingPoint::instance;
    EXPECT_EQ(&zone.GetGameObject(),
              &w.Manager().Level[1]->GetTransform().Find("Zone")->GetGameObject());
    EXPECT_EQ(zone.ParkingX, 94);   // 100 - 6
    EXPECT_EQ(zone.ParkingZ, -10);  // -10.39 truncated toward zero
    EXPECT_FALSE(zone.ParkingTrack);
    w.World.Pump(1);
    EXPECT_EQ(zone.player, GameManager::MainPlayer);
}

TEST_F(ParkingPointTest, NothingIsCheckedBeforeThePlayersCarTouchesTheZone) {
    // Another collider entering the zone does not count.
    w.Car().SetTag("Untagged");
    PlaceZone({-3, -1, -4}, {3, 2, 4});
    w.World.Pump(10);
    EXPECT_TRUE(Zone().IsParkingPositionAcceptable()) << "the car stands fully inside";
    EXPECT_FALSE(Zone().ParkingTrack);
    EXPECT_FALSE(GameManager::IsLevelComplete);
    EXPECT_EQ(ZoneColour(), Zone().Red.Color);
    EXPECT_TRUE(Zone().Arrow->ActiveSelf());
    EXPECT_EQ(w.Log.Sink->Count("Collision"), 0u);

    // The player's car drives out and back in.
    w.Car().SetTag("Player");
    PlaceCar({0, 0, 20}, 0);
    w.World.Pump(3);
    PlaceCar({0, 0, 0}, 0);
    w.World.Pump(3);
    EXPECT_EQ(w.Log.Sink->Count("Collision"), 1u);
    EXPECT_FALSE(Zone().Arrow->ActiveSelf());
    EXPECT_TRUE(GameManager::IsLevelComplete);
    EXPECT_EQ(ZoneColour(), Zone().Green.Color);
    EXPECT_EQ(Completions(), 1u);
}

TEST_F(ParkingPointTest, ThreeWheelsInsideStaysRedUntilTheFourthIsIn) {
    // Turned 45 degrees, the fourth wheel lies outside the box around the other three.
    PlaceCar({20, 0, 20}, 45);
    w.World.Pump(3);
    const std::vector<Engine::Vector3> wheels = Wheels();
    ASSERT_EQ(wheels.size(), 4u);
    Engine::Vector3 min = wheels[1], max = wheels[1];
    for (std::size_t i = 2; i < 4; ++i) {
        min = Engine::Vector3::Min(min, wheels[i]);
        max = Engine::Vector3::Max(max, wheels[i]);
    }
    min = min - Engine::Vector3{0.1f, 1.0f, 0.1f};
    max = max + Engine::Vector3{0.1f, 1.0f, 0.1f};
    PlaceZone(min, max);
    ASSERT_FALSE(Engine::Bounds::FromMinMax(min, max).Contains(wheels[0]));

    w.World.Pump(20);
    EXPECT_TRUE(Zone().ParkingTrack);
    EXPECT_EQ(ZoneColour(), Zone().Red.Color);
    EXPECT_FALSE(GameManager::IsLevelComplete);

    // The zone grows to take in the fourth wheel too.
    PlaceZone(Engine::Vector3::Min(min, wheels[0] - Engine::Vector3{0.1f, 1, 0.1f}),
              Engine::Vector3::Max(max, wheels[0] + Engine::Vector3{0.1f, 1, 0.1f}));
    w.World.Pump(1);
    EXPECT_EQ(ZoneColour(), Zone().Green.Color);
    EXPECT_TRUE(GameManager::IsLevelComplete);
    EXPECT_FALSE(Zone().ParkingTrack);
    EXPECT_EQ(Completions(), 1u);
}

TEST_F(ParkingPointTest, ACarThatBacksOutAndReturnsCompletesWithoutANewTouch) {
    // Touch the zone with the front of the car only.
    PlaceZone({-3, -1, -10}, {3, 2, -4});
    PlaceCar({0, 0, -3}, 0);
    w.World.Pump(3);
    ASSERT_TRUE(Zone().ParkingTrack);
    EXPECT_EQ(ZoneColour(), Zone().Red.Color);

    // Back out; from now on the car's entries would not count.
    PlaceCar({0, 0, 10}, 0);
    w.World.Pump(5);
    w.Car().SetTag("Untagged");
    EXPECT_TRUE(Zone().ParkingTrack) << "leaving does not stop the check";
    EXPECT_FALSE(GameManager::IsLevelComplete);

    PlaceCar({0, 0, -7}, 0);
    w.World.Pump(3);
    EXPECT_TRUE(GameManager::IsLevelComplete);
    EXPECT_EQ(w.Log.Sink->Count("Collision"), 1u);
}

TEST_F(ParkingPointTest, TheLevelCompletesOnce) {
    PlaceZone({-3, -1, -10}, {3, 2, -4});
    PlaceCar({0, 0, -7}, 0);
    w.World.Pump(3);
    ASSERT_TRUE(GameManager::IsLevelComplete);
    EXPECT_FALSE(Zone().ParkingTrack);

    // The car touches the zone again: the check runs, but the sequence does not restart.
    PlaceCar({0, 0, 10}, 0);
    w.World.Pump(3);
    PlaceCar({0, 0, -7}, 0);
    w.World.Pump(3);
    EXPECT_EQ(w.Log.Sink->Count("Collision"), 2u) << "every entry is noted";
    UiManager::Instance->LevelComplete();
    EXPECT_EQ(Completions(), 1u);
    EXPECT_EQ(w.Events("LevelTracking").size(), 1u);
}

// Heading and speed play no part: a car standing across the zone, turned
// round or still rolling completes as soon as its wheels are all inside.
struct PoseCase {
    float Yaw;
    Engine::Vector3 Velocity;
};

class ParkingPose : public ParkingPointTest, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(ParkingPose, CompletesWhateverTheHeadingAndSpeed) {
    const PoseCase c = GetParam();
    PlaceZone({-8, -1, -8}, {8, 2, 8});
    PlaceCar({0, 0, 0}, c.Yaw);
    w.Body().SetVelocity(c.Velocity);
    ASSERT_TRUE(w.World.PumpUntil([] { return GameManager::IsLevelComplete; }, 10));
    if (c.Velocity.SqrMagnitude() > 0) {
        EXPECT_GT(w.Controller().Speed(), 5.0f) << "still rolling when it completed";
    }
}

INSTANTIATE_TEST_SUITE_P(Poses, ParkingPose,
                         ::testing::Values(PoseCase{0, {}}, PoseCase{90, {}}, PoseCase{180, {}},
                                           PoseCase{90, {3, 0, 0}}, PoseCase{0, {0, 0, -4}}));

// A level set up again in the same scene, by a restart or as the next level
// drawn, starts with a zone as the scene built it: whatever the last attempt
// left (a touch that started the check, or a completion that turned the zone
// green and took its arrow away), a new car standing inside does not
// complete without touching the zone.
struct SetUpAgainCase {
    const char* Name;
    bool Completed;  // the last attempt parked; else it only touched the zone
    bool Restart;    // the same level replayed; else reached as a next level
};

void PrintTo(const SetUpAgainCase& c, std::ostream* os) {
    *os << c.Name;
}

class ParkingZoneSetUpAgain : public ParkingPointTest,
                              public ::testing::WithParamInterface<SetUpAgainCase> {};

TEST_P(ParkingZoneSetUpAgain, StartsWithTheCheckOffTheArrowShownAndTheBuiltLook) {
    const SetUpAgainCase c = GetParam();
    ParkingPoint& zone = Zone();
    const Engine::Color built = ZoneColour();
    PlaceZone({-3, -1, -10}, {3, 2, -4});
    // Fully inside, or with the front only.
    PlaceCar({0, 0, c.Completed ? -7.0f : -3.0f}, 0);
    w.World.Pump(3);
    ASSERT_EQ(GameManager::IsLevelComplete, c.Completed);
    ASSERT_EQ(zone.ParkingTrack, !c.Completed);
    ASSERT_FALSE(zone.Arrow->ActiveSelf());
    if (c.Completed) {
        ASSERT_EQ(ZoneColour(), zone.Green.Color);
    }

    UiManager& screen = *UiManager::Instance;
    if (c.Restart) {
        // The stored level is this one again (a completion moves it on).
        w.Settings().SetInt("DesireLevel", 0);
        screen.Restart(true);
    } else {
        // On to another level of this scene, then drawn back to this one.
        w.Settings().SetInt("DesireLevel", 1);
        screen.Restart(false);
        w.World.Pump(2);
        ASSERT_EQ(GameManager::CurrentLevel, 1);
        ASSERT_NE(ParkingPoint::instance.Get(), &zone);
        w.Settings().SetInt("DesireLevel", 0);
        screen.Restart(false);
    }
    w.World.Pump(2);
    ASSERT_EQ(GameManager::CurrentLevel, 0);
    EXPECT_EQ(ParkingPoint::instance.Get(), &zone) << "the zone of the level shown";
    EXPECT_FALSE(zone.ParkingTrack);
    EXPECT_TRUE(zone.Arrow->ActiveSelf());
    EXPECT_EQ(ZoneColour(), built);

    // The new car stands fully inside without having touched the zone.
    w.Car().SetTag("Untagged");
    PlaceCar({0, 0, -7}, 0);
    w.World.Pump(10);
    EXPECT_FALSE(GameManager::IsLevelComplete);
    EXPECT_EQ(ZoneColour(), built);
    EXPECT_TRUE(zone.Arrow->ActiveSelf());

    // A real touch still parks.
    w.Car().SetTag("Player");
    PlaceCar({0, 0, 10}, 0);
    w.World.Pump(3);
    PlaceCar({0, 0, -7}, 0);
    w.World.Pump(3);
    EXPECT_TRUE(GameManager::IsLevelComplete);
    EXPECT_EQ(Completions(), c.Completed ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Paths, ParkingZoneSetUpAgain,
                         ::testing::Values(SetUpAgainCase{"RestartAfterATouch", false, true},
                                           SetUpAgainCase{"RestartAfterParking", true, true},
                                           SetUpAgainCase{"NextLevelAfterATouch", false, false},
                                           SetUpAgainCase{"NextLevelAfterParking", true, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ParkingPointTest, WithoutAPlayerVehicleThereIsNothingToPark) {
    PlaceZone({-3, -1, -4}, {3, 2, 4});
    w.World.Pump(3);
    w.Controller().SetEnabled(false);  // the car of a lost level
    EXPECT_FALSE(Zone().IsParkingPositionAcceptable());
}

}  // namespace
