/*
 * Opens the level buttons the player has reached and turns a press into a level start. Both kinds
 * of press meet in StartLevel, which takes the energy cost, blocks input and starts the delay
 * routine. After the wait, the routine passes the chosen level on through the settings store and
 * LevelLoader and shows the loading panel. The configuration and the panels come from the current
 * MenuManger.
 */
#include "meta/levels/LevelManager.h"

#include <string>

#include "config/GameConfig.h"
#include "engine/loop/Runtime.h"
#include "engine/settings/ISettingsStore.h"
#include "engine/ui/Text.h"
#include "meta/energy/EnergyManager.h"
#include "meta/levels/LevelLoader.h"

namespace {

Engine::ISettingsStore& Settings() {
    return Engine::Runtime::Current().Settings();
}

Engine::UI::Text* LabelOf(Engine::UI::Widget& button) {
    return button.FindInChildren<Engine::UI::Text>();
}

}  // namespace

void LevelManager::Awake() {
    currentLevel = Settings().GetInt("Level", 0);
    for (std::size_t i = 0; i < Buttons.size(); ++i) {
        Engine::UI::Button* button = Buttons[i].Get();
        if (!button)
            continue;
        if (Engine::UI::Text* label = LabelOf(*button))
            label->SetText("Level " + std::to_string(i + 1));
        button->SetInteractable(false);
        LockLevelBtnSprite.ApplyTo(*button);
        // The stored level is itself open: a value of 3 opens indices 0 to 3, labelled "Level 1"
        // to "Level 4". With nothing stored, just the first button opens.
        if (static_cast<std::int32_t>(i) <= currentLevel) {
            button->SetInteractable(true);
            LevelBtnSprite.ApplyTo(*button);
        }
    }
}

void LevelManager::ParkingModeButtonClicked() {
    std::int32_t index = Settings().GetInt("Level", 0);
    bool paid = index >= FirstPaidLevel;
    if (index > LastStartedLevel) {
        index = RestartLevel;
        paid = true;
    }
    StartLevel(index, paid);
}

void LevelManager::LevelButtonClicked(std::int32_t index) {
    // Testing _starting here as well as in StartLevel keeps a second press from running the energy
    // check, which could raise its event and the popup during a start.
    if (_starting || index < 0 || index > currentLevel)
        return;
    const bool paid = index >= FirstPaidLevel;
    EnergyManager* energy = EnergyManager::Instance.Get();
    if (paid && energy && !energy->HasEnoughEnergy()) {
        // The selection can outlive the drive button's check (energy spent
        // elsewhere); refuse as the drive button does.
        if (MenuManger* menu = MenuManger::Instance.Get())
            if (auto* popup = menu->_noEnergyPopUp.Get())
                popup->SetActive(true);
        return;
    }
    StartLevel(index, paid);
}

void LevelManager::StartLevel(std::int32_t index, bool paid) {
    if (_starting)
        return;
    // Set before the cost is taken, so another press during the wait cannot pay twice.
    _starting = true;
    if (paid)
        if (EnergyManager* energy = EnergyManager::Instance.Get())
            energy->RemoveEnergyOnLevelStart();
    if (MenuManger* menu = MenuManger::Instance.Get())
        menu->EnableInputBlocker(true);
    StartRoutine(LoadAfterDelay(index));
}

Engine::Routine LevelManager::LoadAfterDelay(std::int32_t index) {
    co_yield Engine::WaitForSeconds{StartDelaySeconds};
    // The menu is looked up after the wait because it may have gone in the meantime. If the menu,
    // its configuration or the level is missing, the flag and the input blocker are released so
    // that the player can press again.
    MenuManger* menu = MenuManger::Instance.Get();
    if (!menu || !menu->GameConfig || index < 0 ||
        index >= static_cast<std::int32_t>(menu->GameConfig->Levels.size())) {
        _starting = false;
        if (menu)
            menu->EnableInputBlocker(false);
        co_return;
    }
    const int scene = menu->GameConfig->Levels[static_cast<std::size_t>(index)].SceneIndex;
    auto& settings = Settings();
    // The store receives the level's index in the configuration, while the loader receives the
    // scene's build index; the two must not be mixed up.
    settings.SetInt("IsDesireLevel", 1);
    settings.SetInt("DesireLevel", index);
    menu->EnableInputBlocker(false);
    // Must be set before the panel is shown, since the loader reads it when it finds its panel
    // visible.
    LevelLoader::LoadSceneIndex = scene;
    if (auto* loading = menu->LoadingPanel.Get())
        loading->SetActive(true);
}
