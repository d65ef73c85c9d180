/*
 * Boots the game from its real content into a chosen level and checks that the tutorial zone there
 * freezes time when the car enters it, and fires once. LevelWorld does the booting in its
 * constructor: it installs the services, loads the boot scene, accepts the privacy screen and
 * starts the story. The test then moves the car, presses widgets and reads Time::TimeScale and the
 * overlay. The level choice and game flags live in process-wide statics, so they are cleared on
 * both sides of a LevelWorld's life.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/GameContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/loop/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/UiSystem.h"
#include "engine/vehicle/VehicleControls.h"
#include "game/BootScene.h"
#include "game/GameScenes.h"
#include "game/LevelScreenNames.h"
#include "game/ServicesConfig.h"
#include "level/GameManager.h"
#include "level/TutorialTrigger.h"
#include "level/UiManager.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/analytics/RecordingAnalyticsBackend.h"
#include "support/TestWorld.h"

// The brake tutorial's zone of the fourth level as the game builds it from
// the real content: a new player's boot straight into the level.
namespace {

using namespace Engine;
namespace N = LevelScreenNames;

// Statics outlive a test, so a level choice or a held control would otherwise leak into the next
// one in the same process.
void ClearProcessWideValues() {
    GameManager::DeveloperLevel.reset();
    GameManager::CurrentLevel = 0;
    GameManager::IsLevelComplete = false;
    GameManager::isGameover = false;
    VehicleControls::Instance().Reset();
}

struct LevelWorld {
    explicit LevelWorld(int levelIndex) : world(Options()) {
        // Has to come before DeveloperLevel is set below, since it resets that value too.
        ClearProcessWideValues();
        auto content =
            std::make_shared<GameContent>(GameContent::Load(GameContent::DefaultContentDir()));
        auto services = std::make_shared<ServicesConfig>(
            ServicesConfig::Load(GameContent::DefaultContentDir()));
        // At a fill rate of 0 no ad is served that could come between the test and the level. Set
        // before the network is installed from this config.
        services->Ads.SetFillRate(0);
        Sdk::Ads::AdNetwork::Install(world.Runtime(), services->Ads);
        BootScene::Settings boot;
        boot.Services = services;
        boot.AnalyticsBackend = std::make_shared<Sdk::RecordingAnalyticsBackend>();
        GameManager::DeveloperLevel = levelIndex;
        // The same zero-based index picks both the developer level and the scene the boot goes on
        // to.
        boot.StartSceneOverride =
            content->Config.Levels[static_cast<std::size_t>(levelIndex)].SceneIndex;
        GameScenes::Register(world.Runtime(), content, boot);
        world.Runtime().LoadSceneNow(GameScenes::BootSceneIndex);
        world.PumpUntil([this] { return Shown("PrivacyAccept"); }, 600);
        Press("PrivacyAccept");
        // The panel alone is not enough: the wait also holds until UiManager::Instance is set.
        world.PumpUntil([this] { return Shown(N::StoryPanel) && UiManager::Instance; }, 600);
        world.Pump(2);
        Press(N::StoryStart);
        world.PumpSeconds(0.5);  // the car is released
    }
    ~LevelWorld() { ClearProcessWideValues(); }

    // Static because it is called while the world member is still being constructed.
    static TestSupport::TestWorldOptions Options() {
        TestSupport::TestWorldOptions o;
        o.InstallInteraction = true;
        o.InstallPhysics = true;
        return o;
    }
    // Depth first, a widget before its children, so the first match in that order wins.
    static UI::Widget* FindIn(UI::Widget& at, const std::string& name) {
        if (at.Name() == name)
            return &at;
        for (std::size_t i = 0; i < at.ChildCount(); ++i)
            if (UI::Widget* w = FindIn(at.GetChild(i), name))
                return w;
        return nullptr;
    }
    // The first canvas that holds the name decides, even if its widget is inactive; a name found
    // nowhere counts as not shown.
    bool Shown(const std::string& name) const {
        for (const auto& canvas : UI::UiSystem::Current().Canvases())
            if (UI::Widget* w = FindIn(*canvas, name))
                return w->ActiveInHierarchy();
        return false;
    }
    void Press(const std::string& name) {
        auto result = world.Ui().Press(name);
        EXPECT_TRUE(result) << name << ": " << result.Error;
        // One frame lets the press take effect before the caller looks.
        world.Frame();
    }
    // The shown level's tutorial zone, or null.
    TutorialTrigger* Zone() const {
        // The at() throws if CurrentLevel is outside the list.
        GameObject* level =
            GameManager::Instance->Level.at(static_cast<std::size_t>(GameManager::CurrentLevel))
                .Get();
        return level ? level->GetComponentInChildren<TutorialTrigger>() : nullptr;
    }
    // Puts the car at a point of the level and lets the physics see it there.
    void PutCarAt(Vector3 position) {
        GameObject& car = GameManager::MainPlayer.Checked();
        // Without this the car would keep its old speed and could roll on from the new place
        // during the frames below.
        if (auto* body = car.GetComponent<Rigidbody>())
            body->SetVelocity({});
        car.GetTransform().SetPosition(position);
        world.Pump(3);
    }

    TestSupport::TestWorld world;
};

TEST(BrakeTutorialZone, OnTheFourthLevelItStopsTimeUntilAPressInsideTheArea) {
    LevelWorld w(TutorialTrigger::BrakeTutorialLevel);
    TutorialTrigger* zone = w.Zone();
    ASSERT_NE(zone, nullptr) << "the fourth level has a tutorial zone";
    // Read before the car is moved, as a place outside the zone to bring it back to.
    const Vector3 spawn = GameManager::MainPlayer->GetTransform().Position();
    ASSERT_FALSE(zone->Triggered);
    ASSERT_EQ(Time::TimeScale(), 1.0f);

    w.PutCarAt(zone->GetTransform().Position());
    EXPECT_TRUE(zone->Triggered);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_TRUE(w.Shown(N::BrakeTutorialOverlay));

    w.Press(N::BrakeTutorialDismissArea);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FALSE(w.Shown(N::BrakeTutorialOverlay));

    // Out and in again: the zone has fired for good.
    w.PutCarAt(spawn);
    w.PutCarAt(zone->GetTransform().Position());
    // A second firing would have set the scale to 0 again, as the first entry did.
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FALSE(w.Shown(N::BrakeTutorialOverlay));
}

}  // namespace
