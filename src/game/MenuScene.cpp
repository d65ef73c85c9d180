/*
 * Builds the main menu and connects its parts. It reads the optional community-link settings from
 * a JSON file, creates the showroom and the screen widgets, then adds the controller components
 * and hands each the widgets it drives. Only after that are the button and drag handlers attached,
 * since they hold references to those components. A press travels from a button through a small
 * null-checked wrapper into the menu, level, shop or link component, which does the work. The menu
 * controller, the shop and the level selection meet only in these handlers, so a step that crosses
 * them, such as leaving the garage, is written out here.
 */
#include "game/MenuScene.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/loop/Application.h"
#include "engine/loop/Runtime.h"
#include "engine/settings/ISettingsStore.h"
#include "engine/ui/CanvasComponent.h"
#include "engine/ui/ScreenKit.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiTheme.h"
#include "foundation/logging/PlatformLog.h"
#include "game/MenuScreens.h"
#include "game/Showroom.h"
#include "meta/audio/AudioManager.h"
#include "meta/energy/EnergyView.h"
#include "meta/levels/LevelLoader.h"
#include "meta/levels/LevelManager.h"
#include "meta/menu/MenuManger.h"
#include "meta/menu/OpenLinkButton.h"
#include "meta/shop/Shop.h"
#include "meta/shop/ShopDrag.h"
#include "meta/shop/ShopManager.h"

using namespace Engine;
using namespace Engine::UI;

// The index counts from zero while the name counts from one: index 0 gives "LevelButton1" and
// index 29 gives "LevelButton30".
std::string MenuScene::LevelButtonName(int index) {
    return "LevelButton" + std::to_string(index + 1);
}

MenuScene::Options MenuScene::LoadOptions(const std::filesystem::path& servicesFile) {
    Options options;
    std::ifstream in(servicesFile);
    // A file that cannot be opened is not treated as an error: the defaults come back and nothing
    // is logged.
    if (!in)
        return options;
    try {
        // Malformed JSON throws here and ends in the catch below, like the type errors thrown by
        // hand. A document whose top level is not an object simply contains no "menu" and takes
        // the quiet path to the defaults.
        const auto doc = nlohmann::json::parse(in);
        if (!doc.contains("menu"))
            return options;
        const auto& menu = doc.at("menu");
        if (!menu.is_object())
            throw std::runtime_error("\"menu\" is not an object");
        // Both keys are optional, and an absent one keeps the default set in Options. The type is
        // tested first so that the log line names the offending key.
        if (menu.contains("CommunityLink")) {
            if (!menu.at("CommunityLink").is_string())
                throw std::runtime_error("menu.CommunityLink is not a text");
            options.CommunityLink = menu.at("CommunityLink").get<std::string>();
        }
        if (menu.contains("CommunityLinkKey")) {
            if (!menu.at("CommunityLinkKey").is_string())
                throw std::runtime_error("menu.CommunityLinkKey is not a text");
            options.CommunityLinkKey = menu.at("CommunityLinkKey").get<std::string>();
        }
    } catch (const std::exception& e) {
        Tarn::Shared::PlatformLog::Error(servicesFile.string() + ": " + e.what() +
                                         "; the menu opens without its community link");
        // A fresh Options is returned rather than the partly filled one. If CommunityLink was read
        // but CommunityLinkKey is a number, the link is dropped as well, so a section is taken
        // whole or not at all.
        return Options{};
    }
    return options;
}

namespace {

// Binds a button to a component through a Ref instead of a raw pointer. The Ref is resolved at
// each press, and the press does nothing if the component is no longer there. The handler keeps
// its own copies of the target and the action, so both may be temporaries or locals of the caller.
template <typename T, typename F>
void OnClick(Button& button, Ref<T> target, F action) {
    button.OnClick.Add([target, action] {
        if (T* t = target.Get())
            action(*t);
    });
}

}  // namespace

void MenuScene::Build(Scene&, const std::shared_ptr<const GameContent>& content,
                      const Options& options) {
    // The garage shows still models of the cars, not the drivable ones: the
    // menu's copy of the configuration names the showroom templates.
    auto config = std::make_shared<GameConfig>(content->Config);
    // The loop takes each car by reference so that the new template name lands in the menu's copy;
    // the shared content is const and keeps the drivable names.
    for (auto& car : config->Cars)
        car.CarTemplate = MenuScreens::ShowroomTemplate(car.CarTemplate);

    Showroom room = Showroom::Build();

    GameObject& screenObject = GameObject::Create("MenuScreen");
    Canvas& root = screenObject.AddComponent<CanvasComponent>().Root();
    // The number of level buttons follows from the configuration, so this needs the copied config
    // but none of the controllers below.
    MenuScreens screens = MenuScreens::Build(root, static_cast<int>(config->Levels.size()));

    // The menu controller.
    GameObject& menuObject = GameObject::Create("MenuManger");
    auto& menu = menuObject.AddComponent<MenuManger>();
    menu.GameConfig = config;
    menu.HomePanel = screens.Home;
    menu.LoadingPanel = screens.Loading;
    menu._selectModePanel = screens.SelectMode;
    menu._backButtonPanel = screens.BackPanel;
    menu._AvatarPanel = screens.Avatar;
    menu._InputBlocker = screens.InputBlocker;
    menu._noEnergyPopUp = screens.NoEnergy;
    menu.SoundButtonText = screens.SoundCaption;
    menu.MusicButtonText = screens.MusicCaption;
    menu.AvatarText = screens.AvatarName;
    menu.ControllerButtons = screens.ControllerButtons;
    menu.GraphcisButtons = screens.GraphicsButtons;
    // The controller and graphics buttons share one pair of looks, so a change to either look
    // shows in both rows of settings.
    menu.ControllerButtonSelected = menu.GraphicsButtonSelectedSprite = screens.SelectedLook;
    menu.ControllerNonButtonSelected = menu.GraphicsButtonNonSelectedSprite = screens.PlainLook;
    // The mixers are dereferenced without a check, so the audio manager must have them ready
    // before the menu is built.
    menu.SoundMixer = AudioManager::SfxMixer()->Master();
    menu.MusicMixer = AudioManager::MusicMixer()->Master();
    // The holders are matched by position: 0 top speed, 1 brake, 2 acceleration, 3 weight.
    // Reordering them where the screens are built would put figures under the wrong captions.
    menu.CarStatsTopSpeedParent = screens.StatHolders[0];
    menu.CarStatsBrakeParent = screens.StatHolders[1];
    menu.CarStatsAccelerationParent = screens.StatHolders[2];
    menu.CarStatsWeightParent = screens.StatHolders[3];
    // The return type must be spelled out: a deduced one would drop the reference and try to
    // return the widget by value.
    menu.CarStatsBlockTemplate = [](Widget& holder) -> Widget& {
        return MenuScreens::AddStatBlock(holder);
    };
    Ref<MenuManger> m(menu);

    // The level selection and the loading panel's loader.
    GameObject& selectionObject = GameObject::Create("LevelManager");
    auto& levels = selectionObject.AddComponent<LevelManager>();
    levels.Buttons = screens.LevelButtons;
    levels.LevelBtnSprite = screens.LevelLook;
    levels.LockLevelBtnSprite = screens.LockedLevelLook;
    levels.ParkingModeButton = screens.ParkingMode;
    Ref<LevelManager> lm(levels);
    auto& loader = GameObject::Create("LevelLoader").AddComponent<LevelLoader>();
    // This is the same panel the menu controller received as LoadingPanel, so both components act
    // on one widget.
    loader.Panel = screens.Loading;
    loader.ProgressSlider = screens.LoadingBar;

    // The energy bar.
    auto& energy = GameObject::Create("EnergyView").AddComponent<EnergyView>();
    energy._slider = screens.EnergySlider;
    energy._currentEnergyText = screens.EnergyCurrent;
    energy._maxEnergyText = screens.EnergyMax;
    energy._ReceiveEnergyText = screens.EnergyFloat;
    energy._sliderBackgroundImage = screens.EnergyTrack;
    energy._sliderFillImage = screens.EnergyFill;
    auto& mirror = energy.GetGameObject().AddComponent<SliderFillMirror>();
    mirror.Source = screens.EnergySlider;
    mirror.Fill = screens.EnergyFill;
    // The bar takes its starting colours from the energy component's own fields, which keeps the
    // two in agreement from the start.
    screens.EnergyTrack->SetColor(energy.originalColorBG);
    screens.EnergyFill->SetColor(energy.orinignalColorFill);

    // The garage.
    GameObject& garageObject = GameObject::Create("Garage");
    auto& shopManager = garageObject.AddComponent<ShopManager>();
    shopManager.CoinText = screens.CoinText;
    auto& shop = garageObject.AddComponent<Shop>();
    shop.Cars = room.Holder;
    shop.CarNameText = screens.CarName;
    shop.CarModelText = screens.CarModel;
    shop.CarPriceText = screens.CarPrice;
    shop.BuyPanel = screens.BuyPanel;
    shop.AcquireButton = screens.Acquire;
    auto& drag = garageObject.AddComponent<ShopDrag>();
    drag.camera = room.Camera;
    Ref<ShopManager> sm(shopManager);
    Ref<Shop> sh(shop);
    Ref<ShopDrag> sd(drag);

    // The community link.
    auto& link = GameObject::Create("CommunityLink").AddComponent<OpenLinkButton>();
    link.RedDotNotification = screens.LinkRedDot;
    link.ClickSaveKey = options.CommunityLinkKey;
    link.LinkToOpen = options.CommunityLink;
    if (options.CommunityLink.empty())
        screens.Link->SetInteractable(false);
    Ref<OpenLinkButton> lb(link);

    // Home.
    OnClick(*screens.Drive, m, [](MenuManger& x) { x.DriveButtonClick(); });
    // The handlers copy the whole screens struct because the local one is gone by the time a
    // button is pressed.
    OnClick(*screens.GarageOpen, m, [s = screens](MenuManger& x) {
        x.HidePanel(s.Home);
        MenuScreens::SetShown(s.Avatar, false);
        x.ShowPanel(s.Garage);
    });
    OnClick(*screens.SettingsOpen, m, [s = screens](MenuManger& x) { x.ShowPanel(s.Settings); });
    OnClick(*screens.Review, m, [](MenuManger& x) {
        x.ButtonSound();
        x.ShowReview();
    });
    OnClick(*screens.Link, lb, [](OpenLinkButton& x) {
        AudioManager::PlayButtonSound();
        x.OpenLink();
    });
    OnClick(*screens.QuitOpen, m, [s = screens](MenuManger& x) { x.ShowPanel(s.QuitPopup); });
    // Home has no earlier screen to return to, so going back opens the same pop-up as the Quit
    // button.
    screens.HomePanel().BackAction = [m, s = screens] {
        if (MenuManger* x = m.Get())
            x->ShowPanel(s.QuitPopup);
    };
    OnClick(*screens.QuitYes, m, [](MenuManger& x) {
        x.ButtonSound();
        // The quit notice saves the energy and flushes the settings.
        Application::Quit();
    });
    OnClick(*screens.QuitNo, m, [s = screens](MenuManger& x) { x.HidePanel(s.QuitPopup); });

    // Mode selection.
    OnClick(*screens.Back, m, [s = screens](MenuManger& x) {
        x.HidePanel(s.SelectMode);
        x.HidePanel(s.BackPanel);
        x.ShowPanel(s.Home);
        x.ShowPanel(s.Avatar);
    });
    // Two components are involved, each checked separately: if the menu controller is gone the
    // click is silent, but the mode is still chosen.
    OnClick(*screens.ParkingMode, lm, [m](LevelManager& x) {
        if (MenuManger* menuNow = m.Get())
            menuNow->ButtonSound();
        x.ParkingModeButtonClicked();
    });
    // The position is captured by value, so each button keeps its own number; the first passes 0.
    for (std::size_t i = 0; i < screens.LevelButtons.size(); ++i)
        OnClick(*screens.LevelButtons[i], lm, [i](LevelManager& x) {
            AudioManager::PlayButtonSound();
            x.LevelButtonClicked(static_cast<std::int32_t>(i));
        });
    OnClick(*screens.NoEnergyClose, m, [](MenuManger& x) {
        x.ButtonSound();
        x.HideEnergyPopUp();
    });

    // Settings.
    for (std::size_t i = 0; i < screens.ControllerButtons.size(); ++i)
        OnClick(*screens.ControllerButtons[i], m, [i](MenuManger& x) {
            x.ButtonSound();
            x.SetController(static_cast<int>(i));
        });
    for (std::size_t i = 0; i < screens.GraphicsButtons.size(); ++i)
        OnClick(*screens.GraphicsButtons[i], m, [i](MenuManger& x) {
            x.ButtonSound();
            x.SetQuality(static_cast<int>(i));
        });
    // The toggle runs before the click sound, so the click is requested under the setting just
    // chosen. The music button below does it the other way round.
    OnClick(*screens.SoundToggle, m, [](MenuManger& x) {
        x.ToggleSounds();
        x.ButtonSound();
    });
    OnClick(*screens.MusicToggle, m, [](MenuManger& x) {
        x.ButtonSound();
        x.ToggleMusic();
    });
    OnClick(*screens.SettingsClose, m, [s = screens](MenuManger& x) { x.HidePanel(s.Settings); });

    // Garage.
    OnClick(*screens.NextCar, sm, [](ShopManager& x) { x.NextCar(); });
    OnClick(*screens.PreviousCar, sm, [](ShopManager& x) { x.PreviousCar(); });
    // Acquire and Buy share one call, so SelectCar is not told which of the two was pressed.
    OnClick(*screens.Acquire, sm, [](ShopManager& x) { x.SelectCar(); });
    OnClick(*screens.Buy, sm, [](ShopManager& x) { x.SelectCar(); });
    OnClick(*screens.GarageClose, m, [s = screens, sh](MenuManger& x) {
        // Back on the home panel the stand shows the car the player drives.
        if (Shop* shopNow = sh.Get()) {
            shopNow->CurrentIndex = Runtime::Current().Settings().GetInt("SelectedCar", 0);
            // The saved number may not fit the present car list. With five vehicles, 4 is kept,
            // while 5 or -1 falls back to 0. The size is cast so that the comparison stays signed.
            if (shopNow->CurrentIndex < 0 ||
                shopNow->CurrentIndex >= static_cast<std::int32_t>(shopNow->Vehicles.size()))
                shopNow->CurrentIndex = 0;
            // The index has to be settled first, so that the refresh works from the saved car and
            // not the one last browsed.
            shopNow->UpdatePrices();
        }
        x.HidePanel(s.Garage);
        x.ShowPanel(s.Home);
        x.ShowPanel(s.Avatar);
    });
    // Dragging bypasses the menu controller: the pointer's movement goes straight to the drag
    // component, and the release is reported separately by the handler below.
    screens.DragArea->OnDrag.Add([sd](const PointerEventData& e) {
        if (ShopDrag* d = sd.Get())
            d->OnDrag(e.ScreenDelta);
    });
    screens.DragArea->OnEndDrag.Add([sd](const PointerEventData&) {
        if (ShopDrag* d = sd.Get())
            d->OnEndDrag();
    });
}
