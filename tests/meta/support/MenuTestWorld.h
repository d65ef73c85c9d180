/*
 * Builds a menu scene for tests: a configuration with three cars and thirty levels, the objects
 * that outlive a scene, the menu with its widgets and, unless switched off, the garage with the
 * shop. A test makes a MenuWorld, writes settings if it needs a stored state, and then calls Open,
 * which runs Build during the scene load and one frame after it. The pointers to the menu, shop
 * and managers are null until Build sets them. Tests share the configuration and the analytics
 * recorder with the objects in the scene and can read the recorded events directly.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ads/GoogleBannerAdsManager.h"
#include "analytics/support/RecordingAggregationService.h"
#include "config/GameConfig.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifetime.h"
#include "engine/settings/ISettingsStore.h"
#include "engine/ui/CanvasComponent.h"
#include "host/KorinManager.h"
#include "meta/audio/AudioManager.h"
#include "meta/energy/EnergyManager.h"
#include "meta/menu/MenuManger.h"
#include "meta/review/ReviewPopupScreen.h"
#include "meta/shop/Shop.h"
#include "meta/shop/ShopManager.h"
#include "support/TestWorld.h"

namespace MenuTests {

using namespace Engine;
using namespace Engine::UI;

// Three cars priced 0, 500 and 900, with a model template each, and 30 levels.
inline std::shared_ptr<const GameConfig> ThreeCars() {
    auto config = std::make_shared<GameConfig>();
    const int prices[] = {0, 500, 900};
    const char* brands[] = {"Alder", "Birch", "Cedar"};
    for (int i = 0; i < 3; ++i) {
        CarConfig car;
        car.BrandName = brands[i];
        car.ModelName = "Model " + std::to_string(i);
        car.Price = prices[i];
        // Gives 100, 70 and 40, so this stat changes from car to car while the other three stay
        // the same.
        car.MaxSpeed = 100 - 30 * i;
        car.BrakePower = 50;
        car.Acceleration = 26;
        car.Weight = 0;
        // The names ShopCar0 to ShopCar2 are registered as templates by the MenuWorld constructor,
        // which reads them from here.
        car.CarTemplate = std::string("ShopCar") + std::to_string(i);
        config->Cars.push_back(car);
    }
    // 30 levels over the game scenes 3 to 5.
    for (int i = 0; i < 30; ++i) {
        LevelConfig level;
        // Levels take the scenes in turn and the order rises after every third one: level 0 is
        // scene 3, order 1; level 4 is scene 4, order 2; level 29 is scene 5, order 10. Each scene
        // gets ten levels.
        level.SceneIndex = 3 + i % 3;
        level.OrderInScene = 1 + i / 3;
        config->Levels.push_back(level);
    }
    return config;
}

// A menu scene: host (recording analytics), energy and audio managers, the
// menu with every screen element, and the garage (shop and its buttons).
struct MenuWorld {
    struct Setup {
        bool NewAccount = false;
        bool WithGarage = true;
        // The host carries the banner placement and the review prompt.
        bool WithBannerAndReview = false;
    };

    MenuWorld() : MenuWorld(Setup{}) {}
    explicit MenuWorld(Setup setup) : World(Options()) {
        // Config has its own initialiser and is ready by now. Each car's template is registered
        // with a function that adds nothing.
        for (const auto& car : Config->Cars)
            World.RegisterTemplate(car.CarTemplate, [](GameObject&) {});
        _setup = setup;
    }
    // Static because it is called to construct World, while the rest of the object is not yet
    // complete.
    static TestSupport::TestWorldOptions Options() {
        TestSupport::TestWorldOptions o;
        o.InstallInteraction = true;
        return o;
    }

    ISettingsStore& Settings() { return World.Runtime().Settings(); }

    // Builds the scene and runs its first frame (start-up focus, Start).
    void Open() {
        World.LoadScene(1, "Menu", [this](Scene& s) { Build(s); });
        World.Frame();
    }

    void Build(Scene& s) {
        // What the boot scene keeps for the whole run, made once.
        if (!KorinManager::Instance) {
            GameObject& hostObject = s.CreateGameObject("Host");
            auto& host = hostObject.AddComponent<KorinManager>();
            host.AnalyticsAggregationService = Analytics;
            host.AccountInfo.IsNewAccount = _setup.NewAccount;
            // Load-time events go out only once the policy is accepted.
            host.SetPrivacyPolicyHasBeenCleared(true);
            // Banner and Review stay null without this flag, so a test that reads them has to set
            // it.
            if (_setup.WithBannerAndReview) {
                Banner = &hostObject.AddComponent<GoogleBannerAdsManager>("banner-unit");
                GameObject& review = s.CreateGameObject("ReviewPopup");
                Tarn::Services::ReviewPopup& popup = Tarn::Services::BuildReviewPopup(review);
                // Hidden at first, so the menu opens without the prompt until the controller shows
                // it.
                popup.Hide();
                // The popup sits on its own object and needs its own call; the host and its
                // controller go on referring to it after the next scene load.
                DontDestroyOnLoad(review);
                host.ReviewPopup = popup;
                host.ReviewPopupController = std::make_unique<Tarn::Services::ReviewPopupController>(
                    popup, Analytics, "https://store.example/curbside");
                Review = &popup;
            }
            DontDestroyOnLoad(hostObject);
            GameObject& energy = s.CreateGameObject("Energy");
            energy.AddComponent<EnergyManager>();
            DontDestroyOnLoad(energy);
            GameObject& audio = s.CreateGameObject("Audio");
            audio.AddComponent<AudioManager>();
            DontDestroyOnLoad(audio);
        }

        GameObject& screen = s.CreateGameObject("MenuScreen");
        Canvas& root = screen.AddComponent<CanvasComponent>().Root();
        GameObject& menuObject = s.CreateGameObject("Menu");
        menuObject.SetActive(false);  // wired before it wakes
        auto& menu = menuObject.AddComponent<MenuManger>();
        menu.GameConfig = Config;
        menu.HomePanel = root.AddChild<Widget>("Home");
        menu.LoadingPanel = root.AddChild<Widget>("Loading");
        menu._selectModePanel = root.AddChild<Widget>("SelectMode");
        menu._backButtonPanel = root.AddChild<Widget>("Back");
        menu._AvatarPanel = root.AddChild<Widget>("Avatar");
        menu._InputBlocker = root.AddChild<Widget>("Blocker");
        menu._noEnergyPopUp = root.AddChild<Widget>("NoEnergy");
        // Home and Avatar stay visible. The others are looked up by name, so these strings must
        // match the names given above.
        for (const char* hidden : {"Loading", "SelectMode", "Back", "Blocker", "NoEnergy"})
            root.Find(hidden)->SetActive(false);
        menu.SoundButtonText = root.AddChild<Text>("SoundCaption");
        menu.MusicButtonText = root.AddChild<Text>("MusicCaption");
        menu.AvatarText = root.AddChild<Text>("Name");
        // The order of adding sets the index: Controller0 is element 0, and the same holds for the
        // graphics buttons below.
        for (int i = 0; i < 4; ++i)
            menu.ControllerButtons.push_back(root.AddChild<Button>("Controller" + std::to_string(i)));
        for (int i = 0; i < 3; ++i)
            menu.GraphcisButtons.push_back(root.AddChild<Button>("Graphics" + std::to_string(i)));
        // The selected and plain looks differ in both name and colour, so a test can tell by
        // either which button is marked.
        menu.ControllerButtonSelected = {"selected", Color::Green()};
        menu.ControllerNonButtonSelected = {"plain", Color::White()};
        menu.GraphicsButtonSelectedSprite = {"selected", Color::Green()};
        menu.GraphicsButtonNonSelectedSprite = {"plain", Color::White()};
        // Sound and music get separate mixers, so a change to one can be told from a change to the
        // other.
        SfxMixer = AudioMixer::Create("SFX");
        MusicMixer = AudioMixer::Create("Music");
        menu.SoundMixer = SfxMixer->Master();
        menu.MusicMixer = MusicMixer->Master();
        for (const char* bar : {"TopSpeed", "Brake", "Acceleration", "Weight"})
            root.AddChild<Widget>(bar);
        menu.CarStatsTopSpeedParent = root.Find("TopSpeed");
        menu.CarStatsBrakeParent = root.Find("Brake");
        menu.CarStatsAccelerationParent = root.Find("Acceleration");
        menu.CarStatsWeightParent = root.Find("Weight");
        // Each call adds one child to the holder, which is why Blocks can simply count children.
        menu.CarStatsBlockTemplate = [](Widget& holder) -> Widget& {
            return holder.AddChild<Image>("Block");
        };
        Menu = &menu;
        // Whatever the menu reads on waking has to be assigned above this line.
        menuObject.SetActive(true);

        // TheShop and Garage stay null in this case, so AcquireLabel must not be called.
        if (!_setup.WithGarage)
            return;
        GameObject& garage = s.CreateGameObject("Garage");
        // Unlike the menu object, the garage is active while it is put together; its fields are
        // set after the components exist and before the first frame that Open runs.
        auto& manager = garage.AddComponent<ShopManager>();
        manager.CoinText = root.AddChild<Text>("Coins");
        auto& shop = garage.AddComponent<Shop>();
        shop.Cars = s.CreateGameObject("Cars");
        shop.CarNameText = root.AddChild<Text>("Brand");
        shop.CarModelText = root.AddChild<Text>("ModelName");
        shop.CarPriceText = root.AddChild<Text>("Price");
        shop.BuyPanel = root.AddChild<Widget>("BuyPanel");
        auto& acquire = root.AddChild<Button>("Acquire");
        // Must be the first child: AcquireLabel takes child 0 and casts it to Text without a
        // check.
        acquire.AddChild<Text>("Label");
        shop.AcquireButton = acquire;
        TheShop = &shop;
        Garage = &manager;
    }

    // Blocks under one stat holder.
    std::size_t Blocks(const char* holder) {
        // Goes from a known holder up to the canvas and finds the other by name, for example
        // "Weight". It needs Open to have run and a name that exists on the canvas.
        return Menu->CarStatsTopSpeedParent->GetCanvas()->Find(holder)->ChildCount();
    }
    std::string AcquireLabel() {
        return static_cast<Text&>(TheShop->AcquireButton->GetChild(0)).GetText();
    }

    // Config, Analytics and the mixers are declared before World and so destroyed after it, which
    // keeps them alive as long as the scene objects that use them.
    std::shared_ptr<const GameConfig> Config = ThreeCars();
    std::shared_ptr<AnalyticsTests::RecordingAggregationService> Analytics =
        std::make_shared<AnalyticsTests::RecordingAggregationService>();
    std::shared_ptr<AudioMixer> SfxMixer, MusicMixer;
    TestSupport::TestWorld World;
    // These pointers own nothing; they refer to objects made by Build.
    MenuManger* Menu = nullptr;
    GoogleBannerAdsManager* Banner = nullptr;
    Tarn::Services::ReviewPopup* Review = nullptr;
    Shop* TheShop = nullptr;
    ShopManager* Garage = nullptr;

private:
    Setup _setup;
};

}  // namespace MenuTests
