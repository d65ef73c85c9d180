/*
 * Tests the level set-up from start to finish in a simulated world with two game scenes: which
 * level and car are chosen, which scene they need, how the car and camera are placed, when the car
 * is released and what is reported. A test first stores the player's settings, then starts a
 * scene, and later calls Reset with true for a restart or false for moving on. Set-up work is
 * split over time, so some checks come straight after Reset and others after a pumped frame. The
 * results are read from GameManager's static state, the log and the recorded analytics events.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <variant>

#include "LevelTestWorld.h"

namespace {

using LevelTests::CountingProp;
using LevelTests::CountingTraffic;
using LevelTests::LevelTestWorld;

// Gives -1 when the parameter is missing or is not a 32-bit integer, so a wrong type shows up as a
// failed comparison instead of an exception.
int IntParam(const Tarn::Services::AnalyticsEvent& e, const char* key) {
    const auto v = LevelTestWorld::Param(e, key);
    return std::holds_alternative<std::int32_t>(v) ? std::get<std::int32_t>(v) : -1;
}
// Gives an empty string when the parameter is absent or not text.
std::string TextParam(const Tarn::Services::AnalyticsEvent& e, const char* key) {
    const auto v = LevelTestWorld::Param(e, key);
    return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : std::string();
}
void ExpectNear(Engine::Vector3 a, Engine::Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
// The flags follow the order of the children under AllLevels, so the position is counted within
// the scene: in the second scene, entry 0 is level 10.
std::vector<bool> ActiveLevelRoots(GameManager& manager) {
    std::vector<bool> active;
    for (const auto& root : manager.AllLevels->GetTransform().Children())
        active.push_back(root->GetGameObject().ActiveSelf());
    return active;
}

// --- Level choice -----------------------------------------------------------

TEST(LevelChoice, ANewPlayerPlaysTheStoredLevelsInOrderWithoutRandomLevels) {
    LevelTestWorld w;
    w.AsNewPlayer(0);
    w.Start(LevelTestWorld::FirstScene);
    for (int level = 0; level < LevelTestWorld::LevelsInFirstScene; ++level) {
        if (level > 0) {
            // The setting has to be written before Reset, which reads it to choose the level.
            w.Settings().SetInt("DesireLevel", level);  // as a completion stores it
            w.Manager().Reset(false);
        }
        EXPECT_EQ(GameManager::CurrentLevel, level);
        EXPECT_EQ(w.Setting("randomLevels"), 0) << "after the reset into level " << level;
        w.World.Pump(1);
    }
    EXPECT_EQ(w.Log.Sink->Count("SETTING RANDOM LEVEL"), 0u);
    const auto started = w.Events("LevelStarted");
    // Start sets up level 0 and nine resets follow, which makes ten events. The reported number
    // counts from one, so index 0 is sent as 1.
    ASSERT_EQ(started.size(), 10u);
    for (int level = 0; level < 10; ++level)
        EXPECT_EQ(IntParam(*started[level], "LevelNumber"), level + 1);
}

// A returning player's run: every start that is not a restart draws a level
// from index 10 on, never the stored one, and does not store it.
struct ReturningCase {
    const char* Name;
    bool WithHost;
    bool FromDesireLevel;
};

class ReturningPlayer : public ::testing::TestWithParam<ReturningCase> {};

TEST_P(ReturningPlayer, GetsRandomLevelsFromTenNeverTheStoredIndex) {
    const ReturningCase c = GetParam();
    LevelTestWorld w;
    if (c.WithHost)
        w.AddHost(false);
    // The progress is kept under one of two keys, and IsDesireLevel says which of them counts. The
    // same 12 is stored either way, so the expected levels are the same.
    w.Settings().SetInt(c.FromDesireLevel ? "DesireLevel" : "Level", 12);
    w.Settings().SetInt("IsDesireLevel", c.FromDesireLevel ? 1 : 0);
    // This scene holds the whole range that can be drawn, so no draw leads to a scene load that
    // would delay the set-up.
    w.Start(LevelTestWorld::SecondScene);  // levels 10 to 15

    std::set<int> seen;
    constexpr int Resets = 200;
    // The first pass looks at the set-up made by Start; the other 199 call Reset themselves.
    for (int i = 0; i < Resets; ++i) {
        if (i > 0)
            w.Manager().Reset(false);
        const int level = GameManager::CurrentLevel;
        EXPECT_GE(level, 10);
        EXPECT_LE(level, 15);
        EXPECT_NE(level, 12);
        seen.insert(level);
        EXPECT_EQ(w.Setting("randomLevels"), 1);
        EXPECT_EQ(w.Setting(c.FromDesireLevel ? "DesireLevel" : "Level"), 12);
        EXPECT_EQ(w.Log.Sink->Count("SETTING RANDOM LEVEL: " + std::to_string(level)) > 0, true);
    }
    // Five levels can come up once 12 is left out. If they are equally likely, the chance of
    // missing a given one in 200 draws is 0.8 to the power of 200, so a random failure is not a
    // practical concern.
    EXPECT_EQ(seen, (std::set<int>{10, 11, 13, 14, 15}));
    // One draw per set-up: a draw that hit the stored level and was repeated with a second message
    // would push the count above 200.
    EXPECT_EQ(w.Log.Sink->Count("SETTING RANDOM LEVEL: "), static_cast<std::size_t>(Resets));
}

INSTANTIATE_TEST_SUITE_P(Runs, ReturningPlayer,
                         ::testing::Values(ReturningCase{"HostStoredLevel", true, false},
                                           ReturningCase{"HostDesireLevel", true, true},
                                           ReturningCase{"NoHost", false, false}),
                         [](const ::testing::TestParamInfo<ReturningCase>& info) {
                             return info.param.Name;
                         });

TEST(LevelChoice, ARestartPlaysTheStoredLevelNotTheRandomOneAndKeepsTheCar) {
    LevelTestWorld w;
    w.AddHost(false);
    w.Settings().SetInt("Level", 12);
    w.Start(LevelTestWorld::SecondScene);
    // The start has drawn some other level, so a restart that gives 12 shows a real change and not
    // the level that was already there.
    ASSERT_NE(GameManager::CurrentLevel, 12);
    w.World.Pump(1);
    // Written after the start because setting up a level this high draws a car and stores it,
    // which would overwrite the 3.
    w.Settings().SetInt("SelectedCar", 3);
    const std::size_t draws = w.Log.Sink->Count("SETTING RANDOM LEVEL");

    for (int i = 0; i < 20; ++i) {
        w.Manager().Reset(true);
        EXPECT_EQ(GameManager::CurrentLevel, 12);
        EXPECT_EQ(w.Setting("SelectedCar"), 3);
        EXPECT_EQ(w.Car().Name(), "TestCar3");
        w.World.Pump(1);
    }
    EXPECT_EQ(w.Log.Sink->Count("SETTING RANDOM LEVEL"), draws);
    // The mark from the earlier draw stays at 1 although the restarts play the stored level.
    EXPECT_EQ(w.Setting("randomLevels"), 1);
}

// A stored index at or past the level count (completions raise it without
// bound) or below 0 has no level to play: a level is drawn, also in a new
// player's run and also on a restart.
struct PastTheEndCase {
    int Stored;
    bool Restart;
};

class StoredIndexOutOfRange : public ::testing::TestWithParam<PastTheEndCase> {};

TEST_P(StoredIndexOutOfRange, DrawsARandomLevel) {
    const PastTheEndCase c = GetParam();
    LevelTestWorld w;
    w.AsNewPlayer(c.Stored);
    // A draw gives 10 to 15, which are all in this scene, so the level is set up here without a
    // scene change.
    w.Start(LevelTestWorld::SecondScene);
    w.World.Pump(1);
    if (c.Restart) {
        w.Manager().Reset(true);
        w.World.Pump(1);
    }
    EXPECT_GE(GameManager::CurrentLevel, 10);
    EXPECT_LE(GameManager::CurrentLevel, 15);
    EXPECT_EQ(w.Setting("randomLevels"), 1);
    // The stored index stays out of range, which is why the restart below the start has to draw
    // again and two draws are logged instead of one.
    EXPECT_EQ(w.Setting("DesireLevel"), c.Stored);
    EXPECT_TRUE(GameManager::MainPlayer);
    EXPECT_EQ(w.Log.Sink->Count("SETTING RANDOM LEVEL: "), c.Restart ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Stored, StoredIndexOutOfRange,
                         ::testing::Values(PastTheEndCase{16, false}, PastTheEndCase{30, false},
                                           PastTheEndCase{30, true}, PastTheEndCase{-1, false},
                                           PastTheEndCase{-1, true}));

TEST(LevelChoice, ANewAccountReportsGameLoadedOnce) {
    LevelTestWorld w;
    w.AsNewPlayer(0);
    w.Start(LevelTestWorld::FirstScene);
    w.World.Pump(1);
    w.Settings().SetInt("DesireLevel", 1);
    w.Manager().Reset(false);
    // The flag sits on the KorinManager instance and not on the level, so the second set-up finds
    // it set and sends no further event.
    EXPECT_TRUE(KorinManager::Instance->HasGameLoadedEventSent);
    EXPECT_EQ(w.Events("GameLoaded").size(), 1u);
}

// --- Developer's levels -----------------------------------------------------

// A developer's run of levels (--levels 9-12) plays its levels in order
// instead of a returning player's random draws: across a scene change, with a
// restart replaying the level being played, and once the last level is shown
// the next set-up chooses as usual again.
TEST(DeveloperLevels, ARunPlaysItsLevelsInOrderAndRestartsReplayTheCurrentOne) {
    LevelTestWorld w;
    w.AddHost(false);
    w.Settings().SetInt("Level", 3);
    // These are indices counted from zero, one below the numbers given on the command line: 8 to
    // 11 stands for levels 9 to 12.
    GameManager::DeveloperLevel = 8;
    GameManager::DeveloperLastLevel = 11;
    w.Start(LevelTestWorld::FirstScene);
    EXPECT_EQ(GameManager::CurrentLevel, 8);
    w.World.Pump(1);

    struct Step {
        bool Restart;
        int Level;
        int Scene;
    };
    // The move from 9 to 10 crosses into the other scene, so the position in the run has to
    // survive the old scene's manager. Each restart follows a step forward and must not use up a
    // level of the run.
    const Step steps[] = {{false, 9, LevelTestWorld::FirstScene},
                          {true, 9, LevelTestWorld::FirstScene},
                          {false, 10, LevelTestWorld::SecondScene},
                          {true, 10, LevelTestWorld::SecondScene},
                          {false, 11, LevelTestWorld::SecondScene}};
    for (const auto& step : steps) {
        w.Manager().Reset(step.Restart);
        w.World.Pump(1);  // a level in the other scene is set up by that scene's manager
        EXPECT_EQ(GameManager::CurrentLevel, step.Level) << "restart " << step.Restart;
        EXPECT_EQ(w.World.ActiveScene().BuildIndex(), step.Scene) << step.Level;
        EXPECT_TRUE(GameManager::MainPlayer) << step.Level;
    }
    EXPECT_EQ(w.Log.Sink->Count("SETTING RANDOM LEVEL"), 0u);
    // Emptied once the last level has been set up, which is what hands the next choice back to the
    // usual rules.
    EXPECT_FALSE(GameManager::DeveloperLevel);

    // Past the run the returning player's draws come back.
    w.Manager().Reset(false);
    // The draw is made in the second scene, which holds all the levels it can give, so no other
    // manager has to draw again.
    EXPECT_EQ(w.Log.Sink->Count("SETTING RANDOM LEVEL"), 1u);
    const auto started = w.Events("LevelStarted");
    // Six set-ups belong to the run: the start and five steps. The seventh is the random level
    // after it, whose number is not fixed and is left out of the comparison below.
    ASSERT_EQ(started.size(), 7u);
    const int numbers[] = {9, 10, 10, 11, 11, 12};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(IntParam(*started[i], "LevelNumber"), numbers[i]) << i;
    EXPECT_EQ(w.Setting("Level"), 3) << "the stored progress is the player's";
}

// --level N alone: one set-up plays it; a restart replays it from the
// stored wanted level, and a later set-up chooses as usual.
TEST(DeveloperLevels, ASingleLevelIsPlayedOnceThenTheUsualChoiceFollows) {
    LevelTestWorld w;
    w.AsNewPlayer(0);
    GameManager::DeveloperLevel = 5;
    w.Start(LevelTestWorld::FirstScene);
    EXPECT_EQ(GameManager::CurrentLevel, 5);
    // Used up by the first set-up; if it stayed, the later reset would play level 5 again instead
    // of 6.
    EXPECT_FALSE(GameManager::DeveloperLevel);
    w.World.Pump(1);
    w.Manager().Reset(true);
    // The player was created with level 0 stored, so getting 5 here shows that the restart does
    // not fall back to the old progress.
    EXPECT_EQ(GameManager::CurrentLevel, 5);
    w.World.Pump(1);
    w.Settings().SetInt("DesireLevel", 6);  // as a completion stores it
    w.Manager().Reset(false);
    EXPECT_EQ(GameManager::CurrentLevel, 6);
}

// --- Random car -------------------------------------------------------------

struct CarCase {
    int Level;
    bool Restart;
    bool Draws;
};

class RandomCar : public ::testing::TestWithParam<CarCase> {};

TEST_P(RandomCar, IsDrawnFromLevelIndexNineOnUnlessRestarting) {
    const CarCase c = GetParam();
    LevelTestWorld w;
    // The stored level does not change during the test, so the passes of the loop below all set up
    // the same level and only the car can vary.
    w.AsNewPlayer(c.Level);
    w.Settings().SetInt("SelectedCar", 2);
    w.Start(c.Level < 10 ? LevelTestWorld::FirstScene : LevelTestWorld::SecondScene);
    // The start is not a restart and may have drawn a car from level index 9 on, so the setting is
    // put back before the loop.
    if (c.Restart)
        w.Settings().SetInt("SelectedCar", 2);  // the car of the attempt being replayed

    std::set<int> seen;
    // With five equally likely cars, the chance of missing a given one in 100 draws is 0.8 to the
    // power of 100, about 2 in 10 billion.
    for (int i = 0; i < 100; ++i) {
        w.Manager().Reset(c.Restart);
        const int car = w.Setting("SelectedCar");
        ASSERT_GE(car, 0);
        ASSERT_LT(car, 5);
        seen.insert(car);
        // The stored number, the spawned car and the reported name must agree, so the draw has to
        // be stored before the car is made and the event is sent.
        EXPECT_EQ(w.Car().Name(), "TestCar" + std::to_string(car));
        const auto started = w.Events("LevelStarted");
        EXPECT_EQ(TextParam(*started.back(), "SelectedCar"),
                  "Brand" + std::to_string(car) + " Model " + std::to_string(car));
        w.World.Pump(1);
    }
    if (c.Draws)
        EXPECT_EQ(seen.size(), 5u) << "every car is drawn";
    else
        EXPECT_EQ(seen, std::set<int>{2});
}

INSTANTIATE_TEST_SUITE_P(Levels, RandomCar,
                         ::testing::Values(CarCase{8, false, false}, CarCase{9, false, true},
                                           CarCase{12, false, true}, CarCase{9, true, false},
                                           CarCase{12, true, false}));

// --- Scene check ------------------------------------------------------------

TEST(SceneCheck, ALevelInAnotherSceneLoadsThatSceneWhoseManagerSetsItUp) {
    LevelTestWorld w;
    w.AsNewPlayer(11);
    w.Start(LevelTestWorld::FirstScene);
    // The scene is compared before anything is spawned or reported. That is why the manager of the
    // wrong scene leaves no car and no LevelStarted event behind.
    EXPECT_EQ(w.Log.Sink->Count("Wanted level 11 is not in this scene 3, loading scene 2"), 1u);
    EXPECT_FALSE(GameManager::MainPlayer);
    EXPECT_TRUE(w.Events("LevelStarted").empty());

    // The load requested by the first manager is carried out in this frame, and the new scene's
    // manager then runs its own set-up.
    w.World.Pump(1);
    EXPECT_EQ(w.World.ActiveScene().BuildIndex(), LevelTestWorld::SecondScene);
    EXPECT_EQ(GameManager::CurrentLevel, 11);
    ASSERT_TRUE(GameManager::MainPlayer);
    // The car must belong to the new scene; one made in the old scene would go away with it.
    EXPECT_EQ(&w.Car().GetScene(), &w.World.ActiveScene());
    // The position is read after a frame has run, so the tolerance is wider than the usual 0.001.
    ExpectNear(w.Car().GetTransform().Position(), LevelTestWorld::SpawnPosition(11), 0.05f);
    // The second scene starts at level 10, so level 11 is the second of its six roots.
    EXPECT_EQ(ActiveLevelRoots(w.Manager()),
              (std::vector<bool>{false, true, false, false, false, false}));
    const auto started = w.Events("LevelStarted");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(IntParam(*started[0], "LevelNumber"), 12);
    // The new scene's manager emptied the registries: only its own level's
    // prop and traffic car are in them.
    ASSERT_EQ(GameManager::Destructibles.size(), 1u);
    EXPECT_EQ(&GameManager::Destructibles[0]->GetGameObject().GetScene(), &w.World.ActiveScene());
    EXPECT_EQ(GameManager::CityCars.size(), 1u);
}

TEST(SceneCheck, AReturningPlayersDrawIsMadeAgainByTheLoadedScenesManager) {
    LevelTestWorld w;
    w.AddHost(false);
    w.Settings().SetInt("Level", 3);
    w.Start(LevelTestWorld::FirstScene);  // the draw lands in scene 2
    EXPECT_EQ(w.Log.Sink->Count("SETTING RANDOM LEVEL: "), 1u);
    // The drawn level is not known in advance, so the text is matched from after its number.
    EXPECT_EQ(w.Log.Sink->Count("is not in this scene 3, loading scene 2"), 1u);
    w.World.Pump(1);
    EXPECT_EQ(w.World.ActiveScene().BuildIndex(), LevelTestWorld::SecondScene);
    // The first draw is not handed over to the new scene. Its manager chooses afresh, and the
    // level played may differ from the one that caused the load.
    EXPECT_EQ(w.Log.Sink->Count("SETTING RANDOM LEVEL: "), 2u);
    EXPECT_GE(GameManager::CurrentLevel, 10);
    EXPECT_TRUE(GameManager::MainPlayer);
    EXPECT_EQ(w.Events("LevelStarted").size(), 1u);

    // A restart plays the stored level 3: back to scene 3, whose new manager
    // draws a random level again, which is in scene 2 once more.
    w.Manager().Reset(true);
    // The loaded scene does not know that a restart was asked for, so its manager makes an
    // ordinary choice for a returning player.
    EXPECT_EQ(w.Log.Sink->Count("Wanted level 3 is not in this scene 2, loading scene 3"), 1u);
    w.World.Pump(1);
    EXPECT_EQ(w.World.ActiveScene().BuildIndex(), LevelTestWorld::FirstScene);
    // The first frame brought scene 3, where the new draw asked for scene 2 again; this second
    // frame carries out that load.
    w.World.Pump(1);
    EXPECT_EQ(w.World.ActiveScene().BuildIndex(), LevelTestWorld::SecondScene);
    EXPECT_GE(GameManager::CurrentLevel, 10);
    EXPECT_EQ(w.Setting("Level"), 3);
    // Four managers took part but only those in scene 2 set up a level, so the detour through
    // scene 3 adds no event.
    EXPECT_EQ(w.Events("LevelStarted").size(), 2u);
}

TEST(SceneCheck, ALevelInThisSceneLoadsNothing) {
    LevelTestWorld w;
    w.AsNewPlayer(4);
    w.Start(LevelTestWorld::FirstScene);
    w.World.Pump(2);
    EXPECT_EQ(w.Log.Sink->Count("Wanted level"), 0u);
    EXPECT_EQ(w.World.ActiveScene().BuildIndex(), LevelTestWorld::FirstScene);
}

// --- Level objects and registries -------------------------------------------

TEST(LevelObjects, OnlyThePlayedLevelsRootIsActive) {
    LevelTestWorld w;
    w.AsNewPlayer(4);
    w.Start(LevelTestWorld::FirstScene);
    std::vector<bool> expected(10, false);
    expected[4] = true;
    EXPECT_EQ(ActiveLevelRoots(w.Manager()), expected);
    // The inactive levels are in the list as well, so it can be indexed by level.
    EXPECT_EQ(w.Manager().Level.size(), 10u);

    w.Settings().SetInt("DesireLevel", 7);
    w.Manager().Reset(false);
    // The previous root must be switched off by the reset, otherwise the objects of two levels
    // would stand in the scene together.
    expected[4] = false;
    expected[7] = true;
    EXPECT_EQ(ActiveLevelRoots(w.Manager()), expected);
    // Checked without pumping a frame: the car is placed during Reset itself, at the spawn point
    // of the new level.
    ExpectNear(w.Car().GetTransform().Position(), LevelTestWorld::SpawnPosition(7));
}

TEST(LevelObjects, RegisteredPropsAndTrafficAreResetOneFrameAfterTheSetUp) {
    LevelTestWorld w;
    w.AsNewPlayer(2);
    w.Start(LevelTestWorld::FirstScene);
    ASSERT_EQ(GameManager::Destructibles.size(), 1u);
    ASSERT_EQ(GameManager::CityCars.size(), 1u);
    // The registry holds the general type. The test world fills it with counting props, which is
    // what makes this cast valid.
    auto* prop2 = static_cast<CountingProp*>(GameManager::Destructibles[0].Get());
    auto* traffic2 = static_cast<CountingTraffic*>(GameManager::CityCars[0].Get());
    // Still 0 because the set-up itself does not reset the props; that happens in the next frame,
    // after they have had the chance to register.
    EXPECT_EQ(prop2->Resets, 0);
    w.World.Pump(1);
    EXPECT_EQ(prop2->Resets, 1);
    EXPECT_EQ(traffic2->Resets, 1);
    w.World.Pump(5);
    // One set-up gives one reset, however many frames follow.
    EXPECT_EQ(prop2->Resets, 1);

    // Level 5's objects register when they are first shown; the earlier
    // level's stay registered and are reset too.
    w.Settings().SetInt("DesireLevel", 5);
    w.Manager().Reset(false);
    // New objects are added at the end, so level 2's prop keeps index 0 and level 5's gets index
    // 1. Nothing is removed within a scene.
    ASSERT_EQ(GameManager::Destructibles.size(), 2u);
    auto* prop5 = static_cast<CountingProp*>(GameManager::Destructibles[1].Get());
    w.World.Pump(1);
    EXPECT_EQ(prop2->Resets, 2);
    EXPECT_EQ(prop5->Resets, 1);
    EXPECT_EQ(traffic2->Resets, 2);

    // A prop that is gone is passed over and stays in the list.
    Engine::Destroy(prop2->GetGameObject());
    // The destruction takes effect in this frame, so the reset that follows meets an entry whose
    // object is already gone.
    w.World.Pump(1);
    w.Manager().Reset(false);
    w.World.Pump(1);
    // The entry tests as false but still takes up its place, so code that walks the list must
    // check each reference before using it.
    EXPECT_EQ(GameManager::Destructibles.size(), 2u);
    EXPECT_FALSE(GameManager::Destructibles[0]);
    EXPECT_EQ(prop5->Resets, 2);
}

// --- Spawn and camera -------------------------------------------------------

TEST(Spawn, TheNewCarIsHeldAtRestWithTheGasCut) {
    LevelTestWorld w;
    w.AsNewPlayer(3);
    w.Start(LevelTestWorld::FirstScene);
    w.World.Pump(3);
    // Moved away from 0 so that the 0 checked later is the work of the reset and not the slider's
    // starting value.
    w.RaceSlider->SetValue(0.9f);
    Engine::Ref<Engine::GameObject> previous = GameManager::MainPlayer;

    w.Manager().Reset(true);
    ASSERT_TRUE(GameManager::MainPlayer);
    // For the rest of this frame both cars exist, so anything that needs the player's car must go
    // through MainPlayer instead of searching the scene.
    EXPECT_NE(GameManager::MainPlayer, previous);
    EXPECT_TRUE(previous) << "the old car goes at the end of the frame";
    Engine::CarController& car = w.Controller();
    EXPECT_TRUE(car.GasCut());
    EXPECT_EQ(car.Inputs(), Engine::CarInputs{});
    EXPECT_EQ(car.EngineRpm(), 0.0f);
    EXPECT_EQ(car.Speed(), 0.0f);
    EXPECT_EQ(w.Body().Velocity(), Engine::Vector3::Zero());
    EXPECT_EQ(w.Body().AngularVelocity(), Engine::Vector3::Zero());
    // The drag is remembered at the spawn, because the release puts this value back on the body.
    EXPECT_EQ(w.Manager().OriginalPlayerRigidDrag, w.Body().Drag());
    EXPECT_EQ(w.RaceSlider->Value(), 0.0f);
    // The spawn point is looked up under the root of the played level, by the child name "Spawn".
    EXPECT_EQ(w.Manager().CarGeneratePosition.Get(),
              &w.Manager().Level[3]->GetTransform().Find("Spawn")->GetTransform());

    w.World.Pump(1);
    EXPECT_FALSE(previous);
    // Checked once the old car is gone: its removal must not clear or replace the new car as the
    // active player.
    EXPECT_EQ(Engine::CarController::ActivePlayer(), &w.Controller());
}

TEST(Spawn, TheChaseCameraStartsFiveBehindAndThreeAboveWithoutSwingingIn) {
    LevelTestWorld w;
    w.AsNewPlayer(0);
    w.Start(LevelTestWorld::FirstScene);
    // These levels are all in the first scene, so each reset takes effect at once. Level 0 has
    // already been set up by Start.
    for (int level : {0, 3, 5, 8}) {
        if (level != 0) {
            w.Settings().SetInt("DesireLevel", level);
            w.Manager().Reset(false);
        }
        Engine::FollowCamera& chase = *w.Manager().ChaseCamera;
        const Engine::Vector3 forward =
            LevelTestWorld::SpawnRotation(level) * Engine::Vector3::Forward();
        // The offset is taken along the spawn's own direction and then straight up. With the spawn
        // at the origin and a forward of (0, 0, 1), the camera starts at (0, 3, -5).
        const Engine::Vector3 expected =
            LevelTestWorld::SpawnPosition(level) - forward * 5.0f + Engine::Vector3{0, 3, 0};
        ExpectNear(chase.GetTransform().Position(), expected);
        ExpectNear(chase.GetTransform().Forward(), forward);
        // The rotation that the camera eases towards must match the one it has. If only the
        // visible rotation were set, the view would swing from an old target in the first frames.
        EXPECT_LT(
            Engine::Quaternion::Angle(chase.TargetRotation(), chase.GetTransform().Rotation()),
            0.01f)
            << "level " << level;
        EXPECT_EQ(chase.Target(), &w.Controller());
        EXPECT_EQ(w.Manager().cam.Get(), Engine::Camera::Main());

        // From there the view eases, without a jump, back and up to where it
        // looks down at the standing car.
        w.World.Pump(1);
        // One frame may shift the camera by up to 0.4 along each axis and turn it by less than 2
        // degrees, which separates easing from a jump.
        ExpectNear(chase.GetTransform().Position(), expected, 0.4f);
        EXPECT_LT(Engine::Quaternion::Angle(chase.GetTransform().Rotation(),
                                            Engine::Quaternion::LookRotation(forward)),
                  2.0f)
            << "level " << level;
        // After 60 frames the camera has left its starting place: it is more than 5 behind and 3
        // above the spawn, and a negative y in its forward direction means that it looks down.
        w.World.Pump(60);
        const Engine::Vector3 settled = chase.GetTransform().Position();
        const Engine::Vector3 spawn = LevelTestWorld::SpawnPosition(level);
        EXPECT_GT(Engine::Vector3::Dot(spawn - settled, forward), 5.0f) << "level " << level;
        EXPECT_GT(settled.y - spawn.y, 3.0f) << "level " << level;
        EXPECT_LT(chase.GetTransform().Forward().y, -0.1f) << "level " << level;
    }
}

// --- Release ----------------------------------------------------------------

class Release : public ::testing::TestWithParam<int> {};

// The screen's set-up runs one frame after the level's; it sets the time
// scale to 1, which is how the test sees it happen.
TEST_P(Release, ComesAfterThirtyFiveHundredthsOfGameTimeFromTheScreenSetUp) {
    const int heldFrames = GetParam();
    LevelTestWorld w;
    w.AsNewPlayer(1);
    w.Start(LevelTestWorld::FirstScene);
    // The body and inputs are put into states that the set-up would not leave behind, so the
    // checks at the end show that the release itself restores them.
    w.Body().SetIsKinematic(true);
    w.Body().SetDrag(2.5f);
    w.Controller().SetInputsForcedOff(true);
    // Stopped before the first frame, so a scale of 1 after it can only come from the screen's
    // set-up.
    Engine::Time::SetTimeScale(0);

    w.World.Pump(1);
    ASSERT_EQ(Engine::Time::TimeScale(), 1.0f) << "the screen is set up one frame later";
    // This clock follows the time scale and stands still during the held frames. The same limits
    // therefore hold for 0, 1 and 50 of them.
    const double setUp = Engine::Time::TimeSinceStart();

    if (heldFrames > 0) {
        // The story screen stops game time while it is shown.
        Engine::Time::SetTimeScale(0);
        w.World.Pump(heldFrames);
        EXPECT_TRUE(w.Controller().GasCut());
        Engine::Time::SetTimeScale(1);
    }
    // The limit of 100 frames turns a release that does not come into a failure instead of an
    // endless loop.
    ASSERT_TRUE(w.World.PumpUntil([&] { return !w.Controller().GasCut(); }, 100));
    const double released = Engine::Time::TimeSinceStart();
    // The small allowance covers rounding in the summed frame times. The upper limit asks for the
    // release in the first frame that reaches the delay.
    EXPECT_GE(released - setUp, GameManager::ReleaseDelaySeconds - 1e-6);
    EXPECT_LT(released - setUp, GameManager::ReleaseDelaySeconds + LevelTestWorld::FrameSeconds);
    EXPECT_FALSE(w.Controller().InputsForcedOff());
    EXPECT_FALSE(w.Body().IsKinematic());
    EXPECT_EQ(w.Body().Drag(), w.Manager().OriginalPlayerRigidDrag);
}

INSTANTIATE_TEST_SUITE_P(HeldFrames, Release, ::testing::Values(0, 1, 50));

TEST(ReleaseAfterRestart, ARestartDuringTheHoldReleasesOnlyTheNewSetUp) {
    LevelTestWorld w;
    w.AsNewPlayer(1);
    w.Start(LevelTestWorld::FirstScene);
    // At 0.02 seconds a frame, 0.35 seconds take 17.5 frames, so the release comes in the 18th
    // frame after the screen's set-up.
    w.World.Pump(5);  // the first release is due 18 frames after the first
    w.Manager().Reset(true);
    // Together with the first 5 this makes 20 frames since the start, past the first release at
    // frame 19. The new set-up is only at its 15th, so its car must still be held.
    w.World.Pump(15);
    EXPECT_TRUE(w.Controller().GasCut()) << "the earlier set-up's release does not let the car go";
    // Now 25 frames after the restart, so the new set-up's own release is due as well.
    w.World.Pump(10);
    EXPECT_FALSE(w.Controller().GasCut());
}

// --- Position sampling ------------------------------------------------------

struct SamplingCase {
    double FrameSeconds;
    float TimeScale;
    // The wait must be longer than 0.2 seconds, not equal to it: at 0.05 a frame, four frames make
    // exactly 0.2 and the fifth takes the sample. At 0.02 it is the 11th, and at 0.1 the third.
    int FramesBetween;  // first frame more than 0.2 s after the last sample
};

class Sampling : public ::testing::TestWithParam<SamplingCase> {};

TEST_P(Sampling, TakesAPositionEveryFifthOfASecondOfRealTime) {
    const SamplingCase c = GetParam();
    LevelTestWorld::Options options;
    options.FrameSeconds = c.FrameSeconds;
    LevelTestWorld w(options);
    w.AsNewPlayer(0);
    w.Start(LevelTestWorld::FirstScene);
    EXPECT_TRUE(w.Manager().PlayerPositionHistory.empty());
    // The earliest possible time makes any wait look long enough, so the first frame takes a
    // sample without a special case.
    EXPECT_EQ(w.Manager().PlayerPositionLastRecorded, GameManager::EarliestTime());

    w.World.Pump(1);  // the first frame samples at once
    ASSERT_EQ(w.Manager().PlayerPositionHistory.size(), 1u);
    // Set only after the first frame, because the screen's set-up in that frame puts the scale
    // back to 1. With a scale of 0, samples must still be taken, since they go by real time.
    Engine::Time::SetTimeScale(c.TimeScale);
    std::vector<int> sampledAt;
    for (int frame = 1; frame <= 6 * c.FramesBetween; ++frame) {
        // The frame in which the history grows is noted, which tests the timing of each sample and
        // not just their number.
        const std::size_t before = w.Manager().PlayerPositionHistory.size();
        w.World.Pump(1);
        if (w.Manager().PlayerPositionHistory.size() > before) {
            sampledAt.push_back(frame);
            EXPECT_EQ(w.Manager().PlayerPositionHistory.back(), w.Car().GetTransform().Position());
            EXPECT_EQ(w.Manager().PlayerPositionLastRecorded, w.World.Clock().UtcNow());
        }
    }
    std::vector<int> expected;
    // The intervals add up from one sample to the next: with 5 frames between them, the samples
    // fall on frames 5, 10, 15 and so on up to 30.
    for (int k = 1; k <= 6; ++k)
        expected.push_back(k * c.FramesBetween);
    EXPECT_EQ(sampledAt, expected);

    w.Manager().Reset(true);
    // A new attempt starts with an empty path, so the positions of two attempts are not mixed in
    // one report.
    EXPECT_TRUE(w.Manager().PlayerPositionHistory.empty());
}

INSTANTIATE_TEST_SUITE_P(Frames, Sampling,
                         ::testing::Values(SamplingCase{0.05, 1, 5}, SamplingCase{0.05, 0, 5},
                                           SamplingCase{0.02, 0, 11}, SamplingCase{0.1, 0, 3},
                                           SamplingCase{0.02, 1, 11}));

// --- Tracking report and focus ----------------------------------------------

TEST(Tracking, IsSentOnceWhateverLosesFocusOrCompletesFirst) {
    LevelTestWorld w;
    w.AsNewPlayer(2);
    w.Start(LevelTestWorld::FirstScene);
    w.World.Pump(30);
    // The first loss of focus sends the report; the second loss and the completion further down
    // must find it already sent.
    w.World.SetFocus(false);
    w.World.SetFocus(true);
    w.World.SetFocus(false);
    EXPECT_EQ(w.Log.Sink->Count(
                  "OnApplicationFocus OnApplicationFocus OnApplicationFocus + focus: False"),
              2u);
    EXPECT_EQ(
        w.Log.Sink->Count("OnApplicationFocus OnApplicationFocus OnApplicationFocus + focus: True"),
        2u)
        << "the start-up focus and the one regained";
    UiManager::Instance->LevelComplete();
    auto tracking = w.Events("LevelTracking");
    ASSERT_EQ(tracking.size(), 1u);
    // The level with index 2 is reported as number 3, as in LevelStarted.
    EXPECT_EQ(IntParam(*tracking[0], "LevelNumber"), 3);
    EXPECT_EQ(std::get<float>(LevelTestWorld::Param(*tracking[0], "SamplingDelaySeconds")), 0.2f);

    // The next attempt has a report of its own, sent at completion this time.
    w.Manager().Reset(true);
    w.World.Pump(30);
    UiManager::Instance->LevelComplete();
    w.World.SetFocus(false);
    EXPECT_EQ(w.Events("LevelTracking").size(), 2u);
}

TEST(Tracking, SamplingGoesOnAfterTheLevelEnded) {
    LevelTestWorld w;
    w.AsNewPlayer(2);
    w.Start(LevelTestWorld::FirstScene);
    w.World.Pump(30);
    UiManager::Instance->LevelComplete();
    // Counted after completion, so growth from here on shows that sampling does not stop with the
    // level, even though the report has gone out.
    const std::size_t samples = w.Manager().PlayerPositionHistory.size();
    w.World.Pump(30);
    EXPECT_GT(w.Manager().PlayerPositionHistory.size(), samples);
}

TEST(Tracking, WithoutAHostNothingIsSentAndTheLevelStillRuns) {
    LevelTestWorld w;
    // Without a host the player is treated as a returning one and gets a level from 10 on, so this
    // scene can set it up directly.
    w.Start(LevelTestWorld::SecondScene);
    w.World.Pump(30);
    w.World.SetFocus(false);
    // The mark is set even though no event went out, so it tells that the report was dealt with
    // and not that it was delivered.
    EXPECT_TRUE(w.Manager().IsLevelCompleteSent);
    EXPECT_TRUE(w.Analytics->Events.empty());
    EXPECT_TRUE(GameManager::MainPlayer);
}

// --- Reports at set-up ------------------------------------------------------

TEST(SetUpReports, LevelStartedAndTheSelectedCarGoThroughTheCatalogue) {
    LevelTestWorld w;
    w.AsNewPlayer(4);
    // Level index 4 is below 9, where random cars begin, so the stored car 1 is the one that is
    // driven and reported.
    w.Settings().SetInt("SelectedCar", 1);
    w.Start(LevelTestWorld::FirstScene);
    const auto started = w.Events("LevelStarted");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(IntParam(*started[0], "LevelNumber"), 5);
    EXPECT_EQ(TextParam(*started[0], "SelectedCar"), "Brand1 Model 1");
    ASSERT_FALSE(w.Analytics->Properties.empty());
    // The property is set at each set-up, so the latest entry is the one that belongs to this
    // level.
    EXPECT_EQ(w.Analytics->Properties.back().Key, "CurrentlySelectedCar");
    EXPECT_EQ(std::get<std::string>(w.Analytics->Properties.back().Value), "Brand1 Model 1");
}

// --- Set-up errors ----------------------------------------------------------

TEST(SetUpErrors, ASelectedCarOutsideTheListDrivesCarZeroWithOneWarning) {
    LevelTestWorld w;
    w.AsNewPlayer(1);
    w.Start(LevelTestWorld::FirstScene);
    // The cars are numbered 0 to 4, so 7 lies past the end and -1 before the start; both fall back
    // to car 0.
    for (int stored : {7, -1}) {
        w.Settings().SetInt("SelectedCar", stored);
        // Counted before the reset so that warnings from the start or from the previous value do
        // not matter: one set-up must add exactly one.
        const std::size_t warnings = w.Log.Sink->Count(Tarn::Shared::LogSeverity::Warning);
        w.Manager().Reset(true);
        EXPECT_TRUE(GameManager::MainPlayer) << stored;
        EXPECT_EQ(w.Log.Sink->Count(Tarn::Shared::LogSeverity::Warning), warnings + 1) << stored;
        EXPECT_EQ(TextParam(*w.Events("LevelStarted").back(), "SelectedCar"), "Brand0 Model 0");
    }
}

TEST(SetUpErrors, TooFewLevelsForARandomDrawIsAClearError) {
    LevelTestWorld::Options options;
    // With 11 levels, index 10 is the only one from 10 on. A twelfth adds index 11, so a level is
    // left even when one of the two is the stored one.
    options.LevelCount = 11;
    LevelTestWorld w(options);
    // Index 20 is past the end of the list, which forces a random draw also for a new player.
    w.AsNewPlayer(20);
    // The manager's creation fails with the engine's error report.
    w.Start(LevelTestWorld::FirstScene);
    EXPECT_FALSE(GameManager::MainPlayer);
    // The failure is logged and does not leave Start as an exception, so the test can go on to
    // check that no car was made.
    EXPECT_EQ(w.Log.Sink->Count("random levels need at least 12 levels"), 1u);
}

}  // namespace
