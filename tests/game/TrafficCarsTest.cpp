#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "config/GameContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/WorldAnchor.h"
#include "engine/ui/CanvasComponent.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "engine/vehicle/CarController.h"
#include "game/DriverSprites.h"
#include "game/GameScenes.h"
#include "game/LevelBuilder.h"
#include "game/ServicesConfig.h"
#include "level/CityCar.h"
#include "level/EmojiTrigger.h"
#include "level/GameManager.h"
#include "level/MainCar.h"
#include "level/UiManager.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/analytics/RecordingAnalyticsBackend.h"
#include "support/TestWorld.h"

namespace {

using namespace Engine;

bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The sprites of the flag images a flag row shows, in order.
std::vector<std::string> FlagsShown(const UI::Widget& row) {
    std::vector<std::string> sprites;
    for (std::size_t i = 0; i < row.ChildCount(); ++i) {
        const UI::Widget& child = row.GetChild(i);
        if (child.IsDestroyQueued() || !child.ActiveSelf())
            continue;
        if (const auto* image = dynamic_cast<const UI::Image*>(&child))
            sprites.push_back(image->Sprite());
    }
    return sprites;
}

// Faces and flags have names of their own: a few happy faces, one angry face
// that is none of them, and more than twenty flags.
TEST(DriverSprites, FacesAndFlagsHaveUniqueNames) {
    const auto& happy = DriverSprites::HappyFaces();
    const auto& flags = DriverSprites::Flags();
    EXPECT_GE(happy.size(), 3u);
    EXPECT_GE(flags.size(), 20u);
    std::set<std::string> all(happy.begin(), happy.end());
    all.insert(flags.begin(), flags.end());
    all.insert(DriverSprites::AngryFace());
    EXPECT_EQ(all.size(), happy.size() + flags.size() + 1);
}

// Every parked and every waiting car of every shipped level is a traffic
// car tagged "OtherCar", with a body, a driver's badge on a tagged zone and
// the shared names list.
TEST(TrafficCars, EveryParkedAndWaitingCarOfEveryLevelIsTraffic) {
    const auto content =
        std::make_shared<GameContent>(GameContent::Load(GameContent::DefaultContentDir()));
    auto names = std::shared_ptr<const std::vector<std::string>>(content, &content->DriverNameList);
    GameManager::CityCars.clear();
    std::size_t expected = 0;
    TestSupport::TestWorldOptions options;
    options.InstallPhysics = true;
    options.InstallInteraction = true;
    TestSupport::TestWorld world(
        [&](Scene& s) {
            GameObject& holder = s.CreateGameObject("AllLevels");
            for (const auto& level : content->Config.Levels) {
                auto layout =
                    std::shared_ptr<const LevelLayout>(content, &content->LayoutOf(level));
                expected += layout->ParkedCars.size() + layout->TrafficCars.size();
                LevelBuilder::Build(layout, level.Template, holder.GetTransform(), names)
                    .SetActive(true);
            }
        },
        options);
    world.Pump(1);
    ASSERT_GT(expected, 0u);
    ASSERT_EQ(GameManager::CityCars.size(), expected);
    for (const auto& ref : GameManager::CityCars) {
        const CityCar& car = ref.Checked();
        const GameObject& object = car.GetGameObject();
        EXPECT_EQ(object.Tag(), "OtherCar");
        ASSERT_TRUE(car.Rigidbody);
        EXPECT_TRUE(car.Rigidbody->IsKinematic());
        EXPECT_FALSE(object.GetComponent<BoxCollider>()->IsTrigger());
        const EmojiTrigger& badge = car._emojiTrigger.Checked();
        EXPECT_EQ(badge.GetGameObject().Tag(), "EmojiTrigger");
        EXPECT_TRUE(badge.GetGameObject().GetComponent<BoxCollider>()->IsTrigger());
        EXPECT_EQ(badge._namesList, names);
        EXPECT_EQ(badge._flags, DriverSprites::Flags());
        EXPECT_FALSE(badge._emojiCanvas->ActiveSelf());
        EXPECT_TRUE(Contains(*names, badge._nameText->GetText()));
    }
    GameManager::CityCars.clear();
}

// A level of the real game, played in process: one parked car A and one
// waiting car B far apart on an open lot, the player's car moved by hand.
class TrafficLevel : public ::testing::Test {
protected:
    static constexpr int LevelIndex = 8;
    static constexpr Vector3 CarA{-12, 0, 0};
    static constexpr Vector3 CarB{12, 0, 0};
    static constexpr Vector3 Zone{0, 0, -22};

    TrafficLevel() : world(Options()) {
        GameContent loaded = GameContent::Load(GameContent::DefaultContentDir());
        LevelLayout& layout = loaded.Layouts.at(loaded.Config.Levels[LevelIndex].Template);
        layout.Markings.clear();
        layout.Walls.clear();
        layout.Curbs.clear();
        layout.Props.clear();
        layout.ParkedCars = {{{CarA, 0}, Color::Hex(0xc0392b)}};
        layout.TrafficCars = {{{CarB, 0}, Color::Hex(0x2980b9)}};
        layout.Spawn = {{0, 0, 22}, 0};
        layout.ParkingZone = {{Zone, 0}, {4.0f, 7.0f}};
        layout.TutorialZone.reset();
        content = std::make_shared<GameContent>(std::move(loaded));

        auto services = std::make_shared<ServicesConfig>(
            ServicesConfig::Load(GameContent::DefaultContentDir()));
        services->Ads.SetFillRate(0);
        Sdk::Ads::AdNetwork::Install(world.Runtime(), services->Ads);
        BootScene::Settings boot;
        boot.Services = services;
        boot.AnalyticsBackend = std::make_shared<Sdk::RecordingAnalyticsBackend>();
        boot.StartSceneOverride = content->Config.Levels[LevelIndex].SceneIndex;
        GameManager::DeveloperLevel = LevelIndex;
        GameScenes::Register(world.Runtime(), content, boot);
        world.Runtime().LoadSceneNow(GameScenes::BootSceneIndex);
        world.PumpUntil([this] { return static_cast<bool>(world.Ui().Press("PrivacyAccept")); },
                        600);
        EXPECT_TRUE(world.PumpUntil([] { return GameManager::MainPlayer.IsAlive(); }, 600));
        world.PumpSeconds(1.0);
        // Past the story screen, when there is one.
        if (UiManager* screen = UiManager::Instance.Get())
            screen->StartAfterStoryGame();
        world.PumpSeconds(0.5);
    }
    ~TrafficLevel() override {
        GameManager::DeveloperLevel.reset();
        GameManager::CityCars.clear();
        GameManager::Destructibles.clear();
    }
    static TestSupport::TestWorldOptions Options() {
        TestSupport::TestWorldOptions o;
        o.InstallInteraction = true;
        o.InstallPhysics = true;
        return o;
    }

    // The shown level's car standing at `at`.
    CityCar& CarAt(Vector3 at) {
        for (const auto& ref : GameManager::CityCars)
            if (CityCar* car = ref.Get(); car && car->GetGameObject().ActiveInHierarchy() &&
                                          (car->OriginalPosition - at).Magnitude() < 0.01f)
                return *car;
        throw std::runtime_error("no traffic car there");
    }
    Rigidbody& PlayerBody() {
        return *GameManager::MainPlayer->GetComponent<CarController>()->GetRigidbody();
    }
    // The player's car moved to `at`, heading `yaw`, at `velocity`.
    void PlacePlayer(Vector3 at, float yaw, Vector3 velocity = {}) {
        GameManager::MainPlayer->GetTransform().SetPositionAndRotation(
            at, Quaternion::Euler(0, yaw, 0));
        PlayerBody().SetVelocity(velocity);
        PlayerBody().SetAngularVelocity(Vector3::Zero());
    }

    TestSupport::TestWorld world;
    std::shared_ptr<GameContent> content;
};

// Driving up beside car A greets its driver; ramming car B angers its driver
// and counts a crash. At the level's end A's flag is among the greeted
// drivers' flags and B's among the angered ones.
TEST_F(TrafficLevel, TheLevelEndGathersAGreetedAndAnAngeredDriversFlags) {
    ASSERT_TRUE(GameManager::MainPlayer);
    CityCar& a = CarAt(CarA);
    CityCar& b = CarAt(CarB);
    ASSERT_TRUE(a.Rigidbody->IsKinematic());

    // Beside A, a metre from its side, inside its zone.
    PlacePlayer(CarA + Vector3{2.8f, 0, 0}, 0);
    world.PumpSeconds(0.5);
    EXPECT_TRUE(a.Active);
    EXPECT_FALSE(a.Rigidbody->IsKinematic());
    EXPECT_TRUE(a._emojiTrigger->_emojiCanvas->ActiveInHierarchy());
    ASSERT_FALSE(a.flagTriggered.empty());
    EXPECT_TRUE(Contains(DriverSprites::Flags(), a.flagTriggered)) << a.flagTriggered;
    EXPECT_TRUE(Contains(DriverSprites::HappyFaces(), a._emojiTrigger->_emojiImage->Sprite()));
    EXPECT_FALSE(a.isAngry);
    EXPECT_EQ(MainCar::NumberOfCrashes, 0);

    // Into B's nose at 18 km/h.
    PlacePlayer(CarB + Vector3{0, 0, -5.2f}, 180, {0, 0, 5});
    world.PumpSeconds(1.0);
    EXPECT_TRUE(b.isAngry);
    EXPECT_EQ(b._emojiTrigger->_emojiImage->Sprite(), DriverSprites::AngryFace());
    EXPECT_GE(MainCar::NumberOfCrashes, 1);
    ASSERT_FALSE(b.flagTriggered.empty());
    EXPECT_FALSE(a.isAngry);

    PlacePlayer(Zone, 0);
    ASSERT_TRUE(world.PumpUntil([] { return GameManager::IsLevelComplete; }, 300));
    world.PumpSeconds(UiManager::LevelCompletePanelDelay + 0.2);
    const UiManager& screen = UiManager::Instance.Checked();
    EXPECT_TRUE(Contains(screen._happyFlags, a.flagTriggered));
    EXPECT_TRUE(Contains(screen._angryFlags, b.flagTriggered));
    if (a.flagTriggered != b.flagTriggered) {
        EXPECT_FALSE(Contains(screen._happyFlags, b.flagTriggered));
        EXPECT_FALSE(Contains(screen._angryFlags, a.flagTriggered));
    }
    // The panel's two rows show those flags.
    ASSERT_TRUE(screen._happyFlagsContent && screen._angryFlagsContent);
    EXPECT_TRUE(screen._happyFlagsContent->ActiveInHierarchy());
    EXPECT_EQ(FlagsShown(*screen._happyFlagsContent), screen._happyFlags);
    EXPECT_EQ(FlagsShown(*screen._angryFlagsContent), screen._angryFlags);
}

// A new set-up of the level puts the pushed car back: in its pose, resting,
// happy, without a flag, its badge hidden.
TEST_F(TrafficLevel, ARestartPutsEveryTrafficCarBackAtRest) {
    CityCar& b = CarAt(CarB);
    PlacePlayer(CarB + Vector3{0, 0, -5.2f}, 180, {0, 0, 8});
    world.PumpSeconds(1.5);
    ASSERT_TRUE(b.isAngry);
    ASSERT_GT((b.GetTransform().Position() - CarB).Magnitude(), 0.05f) << "B was not pushed";

    GameManager::Instance->Reset(true);
    world.Pump(3);
    EXPECT_LT((b.GetTransform().Position() - CarB).Magnitude(), 1e-3f);
    EXPECT_TRUE(b.Rigidbody->IsKinematic());
    EXPECT_FALSE(b.Active);
    EXPECT_FALSE(b.isAngry);
    EXPECT_TRUE(b.flagTriggered.empty());
    EXPECT_TRUE(b._emojiTrigger->IsCarHappy);
    EXPECT_FALSE(b._emojiTrigger->_emojiCanvas->ActiveSelf());
}

}  // namespace
