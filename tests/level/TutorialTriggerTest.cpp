#include <gtest/gtest.h>

#include "LevelTestWorld.h"
#include "level/TutorialTrigger.h"

namespace {

using LevelTests::LevelTestWorld;

// A level of the test world with a tutorial zone 6 m ahead of the spawn, on
// the car's way.
struct TutorialWorld {
    explicit TutorialWorld(int level) {
        w.AsNewPlayer(level);
        w.Start(LevelTestWorld::FirstScene);
        auto& zone = Engine::GameObject::Create("TutorialZone");
        zone.GetTransform().SetPositionAndRotation(
            LevelTestWorld::SpawnPosition(level) +
                LevelTestWorld::SpawnRotation(level) * Engine::Vector3::Forward() * 6.0f,
            LevelTestWorld::SpawnRotation(level));
        zone.AddComponent<Engine::BoxCollider>(Engine::Vector3{6, 2, 2}, Engine::Vector3{0, 1, 0},
                                               true);
        Trigger = &zone.AddComponent<TutorialTrigger>();
        auto& canvas = *w.AcceleratorFinger->GetCanvas();
        Overlay = &canvas.AddChild<Engine::UI::Widget>("BrakeTutorialOverlay");
        Overlay->SetActive(false);
        UiManager::Instance->BrakingTutorialOverlay = *Overlay;
        w.World.Pump(30);  // released
    }

    // Puts the car into the zone (or back on the spawn, outside it) and
    // lets the physics see it there.
    void MoveCar(int level, float ahead) {
        w.Body().SetVelocity({});
        w.Car().GetTransform().SetPositionAndRotation(
            LevelTestWorld::SpawnPosition(level) +
                LevelTestWorld::SpawnRotation(level) * Engine::Vector3::Forward() * ahead,
            LevelTestWorld::SpawnRotation(level));
        w.World.Pump(3);
    }

    LevelTestWorld w;
    TutorialTrigger* Trigger = nullptr;
    Engine::UI::Widget* Overlay = nullptr;
};

TEST(TutorialTrigger, OnlyTheFourthLevelsZoneOpensTheBrakeTutorialOnce) {
    for (int level : {3, 2, 4}) {
        TutorialWorld t(level);
        ASSERT_FALSE(t.Trigger->Triggered);
        t.MoveCar(level, 6);
        const bool tutorial = level == TutorialTrigger::BrakeTutorialLevel;
        EXPECT_TRUE(t.Trigger->Triggered) << "level index " << level;
        EXPECT_EQ(Engine::Time::TimeScale(), tutorial ? 0.0f : 1.0f) << "level index " << level;
        EXPECT_EQ(t.Overlay->ActiveSelf(), tutorial) << "level index " << level;

        // Dismissed, out and in again: the zone stays fired, also after a
        // new set-up of the level.
        UiManager::Instance->DismissBrakeTutorial();
        t.MoveCar(level, 0);
        t.w.Manager().Reset(true);
        t.w.World.Pump(30);
        t.MoveCar(level, 6);
        EXPECT_EQ(Engine::Time::TimeScale(), 1.0f) << "level index " << level;
        EXPECT_FALSE(t.Overlay->ActiveSelf()) << "level index " << level;
    }
}

TEST(TutorialTrigger, OnlyThePlayersCarFiresIt) {
    TutorialWorld t(3);
    auto& other = Engine::GameObject::Create("Traffic");
    other.SetTag("OtherCar");
    auto& box = other.AddComponent<Engine::BoxCollider>(Engine::Vector3{1, 1, 1});
    t.Trigger->OnTriggerEnter(box);
    EXPECT_FALSE(t.Trigger->Triggered);
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
}

}  // namespace
