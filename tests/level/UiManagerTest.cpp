/*
 * Runs a level's screen and the player's car telemetry inside a LevelTestWorld and checks what
 * they leave in shared state. The fixture stores the player's progress and coins, then starts the
 * scene; each test pumps frames, changes a flag, an input or a position, and reads the result back
 * from the screen, the controller, the log and the events. Level state sits in static members of
 * GameManager and MainCar, so the order of pumping and setting matters.
 */
#include <gtest/gtest.h>

#include "LevelTestWorld.h"

namespace {

using LevelTests::LevelTestWorld;

class UiManagerTest : public ::testing::Test {
protected:
    // The level and the coins are stored before Start, so the screen's set-up finds 4 and 250
    // there.
    UiManagerTest() {
        w.AsNewPlayer(4);
        w.Settings().SetInt("Coin", 250);
        w.Start(LevelTestWorld::FirstScene);
    }
    // Looks Instance up on every call and dereferences it unchecked, so it needs a started scene.
    UiManager& Screen() { return *UiManager::Instance; }

    LevelTestWorld w;
};

TEST_F(UiManagerTest, SetUpTakesTheLevelTheCoinsAndStartsGameTime) {
    // Each value is first put wrong, so the checks below cannot pass on values that were already
    // right.
    w.Controller().SetEnabled(false);
    Screen().NumberOfCrashes = 2;
    Screen().RewardedAdRewardGiven = true;
    Engine::Time::SetTimeScale(0);
    w.AcceleratorFinger->SetActive(true);

    w.World.Pump(1);  // the screen is set up one frame after the level
    EXPECT_EQ(Screen().CurrentLevel, 4);
    EXPECT_EQ(Screen().LevelStartPlayerCoins, 250);
    EXPECT_EQ(Screen().NumberOfCrashes, 0);
    EXPECT_FALSE(Screen().RewardedAdRewardGiven);
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(w.Controller().Enabled());
    EXPECT_FALSE(w.AcceleratorFinger->ActiveSelf());
    bool levelLine = false;
    for (const auto& line : w.Log.Lines())
        levelLine = levelLine || line.Text == "4";
    EXPECT_TRUE(levelLine) << "the level index goes to the debug log";
}

TEST_F(UiManagerTest, LevelCompleteStopsTheCarReportsThePathAndMarksTheLevel) {
    w.World.Pump(30);  // released and driving
    // Non-zero inputs and reverse direction make the zeros and the direction of 1 below the work
    // of LevelComplete.
    w.Controller().SetInputs({0.8f, 0.2f, -0.5f, 0.3f});
    w.Controller().SetDirection(-1);
    w.AcceleratorFinger->SetActive(true);

    Screen().LevelComplete();
    EXPECT_TRUE(GameManager::IsLevelComplete);
    EXPECT_FALSE(w.AcceleratorFinger->ActiveSelf());
    EXPECT_EQ(w.Events("LevelTracking").size(), 1u);
    EXPECT_EQ(w.Controller().ThrottleInput(), 0.0f);
    EXPECT_EQ(w.Controller().BrakeInput(), 0.0f);
    EXPECT_EQ(w.Controller().HandbrakeInput(), 0.0f);
    EXPECT_TRUE(w.Controller().InputsForcedOff());
    EXPECT_EQ(w.Controller().Direction(), 1);
    EXPECT_EQ(w.Body().Drag(), UiManager::StoppingDrag);
    EXPECT_EQ(w.Log.Sink->Count("<color=#1ad94a>[LevelComplete]: Ended level 4: Success</color>"),
              1u);

    // A second call while the level is complete does nothing.
    w.Body().SetDrag(0.1f);
    // The drag now differs from StoppingDrag, so a repeated stop would show as a changed drag as
    // well as a second log line.
    Screen().LevelComplete();
    EXPECT_EQ(w.Log.Sink->Count("Ended level"), 1u);
    EXPECT_EQ(w.Body().Drag(), 0.1f);
}

TEST_F(UiManagerTest, TheNextSetUpAllowsAnotherCompletion) {
    w.World.Pump(2);
    Screen().LevelComplete();
    // Reset clears the completed flag at once; while it stays set, LevelComplete does nothing.
    w.Manager().Reset(true);
    EXPECT_FALSE(GameManager::IsLevelComplete);
    w.World.Pump(2);
    Screen().LevelComplete();
    // The first completion moved the wanted level on, so the set-up played level 5.
    EXPECT_EQ(w.Log.Sink->Count("Ended level 4: Success"), 1u);
    EXPECT_EQ(w.Log.Sink->Count("Ended level 5: Success"), 1u);
    EXPECT_EQ(w.Events("LevelTracking").size(), 2u);
}

// The telemetry of the player's car in a running level.
TEST_F(UiManagerTest, TelemetryCollectsOnlyWhileTheLevelRunsWithAPlayerVehicle) {
    w.World.Pump(30);
    MainCar& telemetry = *MainCar::Instance;
    EXPECT_EQ(&telemetry.GetGameObject(), &w.Car());
    // Samples have already gathered during the first 30 steps, so only the difference counts.
    const int before = telemetry.NumberOfSpeedSamples;
    w.World.Pump(5);
    EXPECT_EQ(telemetry.NumberOfSpeedSamples, before + 5) << "one sample per physics step";

    struct Case {
        const char* Name;
        bool Lost, Complete, ControllerOn, Collects;
    };
    // Each row after the first changes one condition of the running case; the last leaves both
    // static flags false.
    const Case cases[] = {
        {"running", false, false, true, true},
        {"lost", true, false, true, false},
        {"complete", false, true, true, false},
        {"no player vehicle", false, false, false, false},
    };
    for (const Case& c : cases) {
        GameManager::isGameover = c.Lost;
        GameManager::IsLevelComplete = c.Complete;
        w.Controller().SetEnabled(c.ControllerOn);
        const int samples = telemetry.NumberOfSpeedSamples;
        w.World.Pump(3);
        EXPECT_EQ(telemetry.NumberOfSpeedSamples - samples, c.Collects ? 3 : 0) << c.Name;
    }
}

TEST_F(UiManagerTest, ACrashIntoTrafficIsCountedOnce) {
    w.World.Pump(30);
    auto& traffic = Engine::GameObject::Create("Parked");
    traffic.SetTag("OtherCar");
    traffic.GetTransform().SetPosition(w.Car().GetTransform().Position() +
                                       w.Car().GetTransform().Forward() * 6.0f +
                                       Engine::Vector3{0, 1, 0});
    traffic.AddComponent<Engine::BoxCollider>(Engine::Vector3{2, 2, 2});
    w.Body().SetVelocity(w.Car().GetTransform().Forward() * 6.0f);
    w.World.Pump(60);
    EXPECT_EQ(MainCar::NumberOfCrashes, 1);
    // The push of 6 m/s is 21.6 km/h, well above this bound.
    EXPECT_GT(MainCar::TopSpeedKmh, 10);
    EXPECT_GT(MainCar::TraveledMeters, 0.0f);
}

}  // namespace
