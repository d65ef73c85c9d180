#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/GameContent.h"
#include "engine/audio/AudioMixer.h"
#include "engine/input/KeyCode.h"
#include "engine/settings/ISettingsStore.h"
#include "engine/ui/CanvasComponent.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenKit.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/GameScenes.h"
#include "game/MenuScene.h"
#include "game/ServicesConfig.h"
#include "meta/audio/AudioManager.h"
#include "meta/energy/EnergyManager.h"
#include "meta/levels/LevelManager.h"
#include "meta/menu/MenuManger.h"
#include "meta/shop/Shop.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/analytics/RecordingAnalyticsBackend.h"
#include "support/TestWorld.h"

// The menu scene as the game builds it, from the real content, after the
// boot scene: what a player sees and presses, in process.
namespace {

using namespace Engine;

struct MenuSceneWorld {
    explicit MenuSceneWorld(int storedLevel = 0, int storedEnergy = 110) : world(Options()) {
        world.Runtime().Settings().SetInt("Level", storedLevel);
        world.Runtime().Settings().SetInt(EnergyManager::EnergyKey, storedEnergy);
        content = std::make_shared<GameContent>(GameContent::Load(GameContent::DefaultContentDir()));
        // The boot as the game runs it, with no test ad over the menu; the
        // new player's privacy panel is accepted and the boot goes on to the
        // menu.
        auto services = std::make_shared<ServicesConfig>(
            ServicesConfig::Load(GameContent::DefaultContentDir()));
        services->Ads.SetFillRate(0);
        Sdk::Ads::AdNetwork::Install(world.Runtime(), services->Ads);
        BootScene::Settings boot;
        boot.Services = services;
        boot.AnalyticsBackend = std::make_shared<Sdk::RecordingAnalyticsBackend>();
        boot.StartSceneOverride = MenuScene::BuildIndex;
        GameScenes::Register(world.Runtime(), content, boot);
        world.Runtime().LoadSceneNow(GameScenes::BootSceneIndex);
        world.PumpUntil([this] { return Shown("PrivacyAccept"); }, 600);
        Press("PrivacyAccept");
        world.PumpUntil(
            [this] { return world.ActiveScene().BuildIndex() == MenuScene::BuildIndex; }, 600);
        world.Pump(3);
    }
    static TestSupport::TestWorldOptions Options() {
        TestSupport::TestWorldOptions o;
        o.InstallInteraction = true;
        o.InstallPhysics = true;
        return o;
    }
    // The first widget of that name (or path below it), depth first.
    static UI::Widget* FindIn(UI::Widget& at, const std::string& name) {
        if (UI::Widget* w = at.Find(name))
            return w;
        for (std::size_t i = 0; i < at.ChildCount(); ++i)
            if (UI::Widget* w = FindIn(at.GetChild(i), name))
                return w;
        return nullptr;
    }
    UI::Widget* Find(const std::string& name) const {
        for (const auto& canvas : UI::UiSystem::Current().Canvases())
            if (UI::Widget* w = FindIn(*canvas, name))
                return w;
        return nullptr;
    }
    bool Press(const std::string& name) {
        auto result = world.Ui().Press(name);
        EXPECT_TRUE(result) << name << ": " << result.Error;
        return static_cast<bool>(result);
    }
    // A key pressed and released, and the frame that reads it.
    void Key(KeyCode key) {
        world.Ui().Key(key);
        world.Frame();
    }
    std::string FocusedName() {
        UI::Widget* w = world.Ui().Focused();
        return w ? w->Name() : "(none)";
    }
    bool Shown(const std::string& name) const {
        UI::Widget* w = Find(name);
        return w && w->ActiveInHierarchy();
    }

    TestSupport::TestWorld world;
    std::shared_ptr<GameContent> content;
};

}  // namespace

// The boot goes on to the menu, which opens on the home panel with the
// managers of the whole run alive; every named control exists.
TEST(MenuScene, OpensOnTheHomePanelWithEveryNamedControl) {
    MenuSceneWorld w;
    ASSERT_EQ(w.world.ActiveScene().BuildIndex(), MenuScene::BuildIndex);
    ASSERT_TRUE(MenuManger::Instance);
    EXPECT_TRUE(EnergyManager::Instance);
    EXPECT_TRUE(AudioManager::Instance);
    EXPECT_TRUE(w.Shown("HomePanel"));
    for (const char* hidden :
         {"ModeSelect", "GaragePanel", "SettingsPanel", "NoEnergyPopUp", "InputBlocker",
          "LoadingPanel", "QuitPopup"})
        EXPECT_FALSE(w.Shown(hidden)) << hidden;
    for (const char* name :
         {"Drive", "Garage", "Settings", "Review", "Community", "Quit", "QuitYes", "QuitNo", "Back",
          "ParkingMode", "NoEnergyClose", "SettingsClose", "SoundToggle", "MusicToggle",
          "Controller0", "Controller3", "Graphics0", "Graphics2", "GarageClose", "NextCar",
          "PreviousCar", "Acquire", "Buy", "LevelButton1", "LevelButton30"})
        EXPECT_NE(w.Find(name), nullptr) << name;
    // The selected car stands on show, with its name in the garage.
    ASSERT_TRUE(Shop::Instance);
    EXPECT_EQ(static_cast<UI::Text*>(w.Find("Brand"))->GetText(),
              w.content->Config.Cars[0].BrandName);
}

// Drive goes to the mode selection with the level buttons open up to the
// stored level; back returns home.
TEST(MenuScene, DriveShowsTheLevelsOpenUpToTheStoredLevelAndBackReturns) {
    MenuSceneWorld w(3);
    ASSERT_TRUE(w.Press("Drive"));
    w.world.Frame();
    EXPECT_TRUE(w.Shown("ModeSelect"));
    EXPECT_FALSE(w.Shown("HomePanel"));
    EXPECT_FALSE(w.Shown("Avatar"));
    for (int i = 0; i < 30; ++i) {
        auto* button = static_cast<UI::Button*>(w.Find(MenuScene::LevelButtonName(i)));
        EXPECT_EQ(button->Interactable(), i <= 3) << i;
    }
    ASSERT_TRUE(w.Press("Back"));
    w.world.Frame();
    EXPECT_TRUE(w.Shown("HomePanel"));
    EXPECT_TRUE(w.Shown("Avatar"));
    EXPECT_FALSE(w.Shown("ModeSelect"));
}

// The energy bar shows the stored energy as its fill.
TEST(MenuScene, TheEnergyBarShowsTheStoredEnergy) {
    MenuSceneWorld w(0, 37);
    EXPECT_EQ(static_cast<UI::Text*>(w.Find("Current"))->GetText(), "37");
    EXPECT_EQ(static_cast<UI::Text*>(w.Find("Max"))->GetText(), "/110");
    auto* fill = static_cast<UI::Image*>(w.Find("EnergyBar/Track/Fill"));
    ASSERT_NE(fill, nullptr);
    EXPECT_NEAR(fill->FillAmount(), 37.0f / 110.0f, 1e-4);
}

// The settings toggles act on the game's own mixers, which the click plays
// through.
TEST(MenuScene, TheSoundAndMusicTogglesSetTheGamesMixers) {
    MenuSceneWorld w;
    ASSERT_TRUE(w.Press("Settings"));
    w.world.Frame();
    ASSERT_TRUE(w.Press("SoundToggle"));
    EXPECT_EQ(AudioManager::SfxMixer()->GetFloat("Volume"), -80.0f);
    EXPECT_EQ(AudioManager::MusicMixer()->GetFloat("Volume"), 0.0f);
    EXPECT_EQ(UI::ScreenKit::LabelOf(*static_cast<UI::Button*>(w.Find("SoundToggle")))->GetText(),
              "SFX - Off");
    ASSERT_TRUE(w.Press("MusicToggle"));
    EXPECT_EQ(AudioManager::MusicMixer()->GetFloat("Volume"), -80.0f);
    ASSERT_TRUE(w.Press("SoundToggle"));
    ASSERT_TRUE(w.Press("MusicToggle"));
    EXPECT_EQ(AudioManager::SfxMixer()->GetFloat("Volume"), 0.0f);
    EXPECT_EQ(AudioManager::MusicMixer()->GetFloat("Volume"), 0.0f);
}

// Quit asks first; staying closes the question, quitting ends the run with
// the energy saved.
TEST(MenuScene, QuitAsksFirstAndQuittingSavesTheEnergy) {
    MenuSceneWorld w(0, 50);
    ASSERT_TRUE(w.Press("Quit"));
    w.world.Frame();
    EXPECT_TRUE(w.Shown("QuitPopup"));
    ASSERT_TRUE(w.Press("QuitNo"));
    w.world.Frame();
    EXPECT_FALSE(w.Shown("QuitPopup"));
    EXPECT_FALSE(w.world.Runtime().IsQuitRequested());
    ASSERT_TRUE(w.Press("Quit"));
    w.world.Frame();
    w.world.Runtime().Settings().SetInt(EnergyManager::EnergyKey, 0);
    ASSERT_TRUE(w.Press("QuitYes"));
    w.world.Frame();
    EXPECT_TRUE(w.world.Runtime().HasQuit());
    EXPECT_EQ(w.world.Runtime().Settings().GetInt(EnergyManager::EnergyKey, -1), 50);
}

// A desktop player needs no mouse: the focus starts on drive, Enter presses
// it, the arrows move between the mode selection's buttons, Escape goes back
// home, and Escape on the home panel asks to quit (Escape again stays).
TEST(MenuScene, TheKeyboardReachesEveryScreen) {
    MenuSceneWorld w(3);
    w.world.Frame();
    EXPECT_EQ(w.FocusedName(), "Drive");
    w.Key(KeyCode::Enter);
    w.world.Frame();
    EXPECT_TRUE(w.Shown("ModeSelect"));
    EXPECT_EQ(w.FocusedName(), "ParkingMode");
    w.Key(KeyCode::Tab);
    EXPECT_NE(w.FocusedName(), "ParkingMode");
    w.Key(KeyCode::Escape);
    w.world.Frame();
    EXPECT_TRUE(w.Shown("HomePanel"));
    EXPECT_FALSE(w.Shown("ModeSelect"));

    w.Key(KeyCode::Escape);
    w.world.Frame();
    EXPECT_TRUE(w.Shown("QuitPopup"));
    EXPECT_EQ(w.FocusedName(), "QuitNo");
    w.Key(KeyCode::Escape);
    w.world.Frame();
    EXPECT_FALSE(w.Shown("QuitPopup"));
    EXPECT_FALSE(w.world.Runtime().IsQuitRequested());

    // The garage and the settings open and close by keyboard too.
    for (const char* screen : {"Garage", "Settings"}) {
        for (int tabs = 0; tabs < 12 && w.FocusedName() != screen; ++tabs)
            w.Key(KeyCode::Tab);
        ASSERT_EQ(w.FocusedName(), screen);
        w.Key(KeyCode::Enter);
        w.world.Frame();
        const std::string panel = std::string(screen) + "Panel";
        EXPECT_TRUE(w.Shown(panel)) << panel;
        w.Key(KeyCode::Escape);
        w.world.Frame();
        EXPECT_FALSE(w.Shown(panel)) << panel;
        EXPECT_TRUE(w.Shown("HomePanel")) << panel;
    }
}
