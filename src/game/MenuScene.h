#pragma once

#include <memory>
#include <string>

#include "config/GameContent.h"

namespace Engine {
class Scene;
}

// The main menu (build index 1): the home panel, the level-mode selection
// with the parking-mode button and the level buttons, the settings, the
// garage with the shop, the no-energy and quit pop-ups, the input blocker
// and the loading panel, over the selected car turning on a showroom stand.
// Every button has a stable name (below) for scripted input and tests, and
// every screen is a navigable panel: arrows / Tab move the focus, Enter
// presses, Escape goes back.
class MenuScene {
public:
    static constexpr int BuildIndex = 1;

    struct Options {
        // The address of the home panel's community link button; empty: the
        // button is shown but not interactable.
        std::string CommunityLink;
        // Key under which the link button remembers its first press.
        std::string CommunityLinkKey = "DefaultOpenLinkKey";
    };

    static void Build(Engine::Scene& scene, const std::shared_ptr<const GameContent>& content,
                      const Options& options);

    // Reads the "menu" section of the service configuration file:
    //     "menu": { "CommunityLink": "https://..." }
    // A missing file or section gives the defaults; a section that cannot be
    // read logs one error line and gives the defaults too (the menu still
    // opens, without the link).
    static Options LoadOptions(const std::filesystem::path& servicesFile);

    // Names of the controls (pressed by name in scripts and tests).
    static constexpr const char* DriveButton = "Drive";
    static constexpr const char* GarageButton = "Garage";
    static constexpr const char* SettingsButton = "Settings";
    static constexpr const char* ReviewButton = "Review";
    static constexpr const char* LinkButton = "Community";
    static constexpr const char* QuitButton = "Quit";
    static constexpr const char* QuitConfirmButton = "QuitYes";
    static constexpr const char* QuitCancelButton = "QuitNo";
    static constexpr const char* BackButton = "Back";
    static constexpr const char* ParkingModeButton = "ParkingMode";
    // Level buttons are "LevelButton1" .. "LevelButton30".
    static std::string LevelButtonName(int index);
    static constexpr const char* NoEnergyCloseButton = "NoEnergyClose";
    static constexpr const char* SettingsCloseButton = "SettingsClose";
    static constexpr const char* SoundToggleButton = "SoundToggle";
    static constexpr const char* MusicToggleButton = "MusicToggle";
    // Settings buttons are "Controller0" .. "Controller3" and "Graphics0" .. "Graphics2".
    static constexpr const char* GarageCloseButton = "GarageClose";
    static constexpr const char* NextCarButton = "NextCar";
    static constexpr const char* PreviousCarButton = "PreviousCar";
    static constexpr const char* AcquireButton = "Acquire";
    static constexpr const char* BuyButton = "Buy";
};
