#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/routines/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRef.h"
#include "meta/menu/MenuManger.h"

// The menu's level selection: the level buttons (open up to the stored
// "Level", locked beyond it) and the parking-mode button, which starts the
// player's next level after the energy rule and a 3-second wait behind the
// input blocker, through the loading panel.
class LevelManager : public Engine::Component {
public:
    // Seconds between the press and the loading panel.
    static constexpr float StartDelaySeconds = 3.0f;
    // Levels below this index start for free.
    static constexpr std::int32_t FirstPaidLevel = 7;
    // A stored level above this index starts level 10 instead.
    static constexpr std::int32_t LastStartedLevel = 26;
    static constexpr std::int32_t RestartLevel = 10;

    std::vector<Engine::UI::UiRef<Engine::UI::Button>> Buttons;
    std::int32_t currentLevel = 0;
    ButtonLook LevelBtnSprite, LockLevelBtnSprite;
    Engine::UI::UiRef<Engine::UI::Button> ParkingModeButton, ParkingModeButton_LevelSelector;

    void Awake() override;

    void ParkingModeButtonClicked();
    // An open level button: starts that level through the same path, with
    // the energy rule of its index.
    void LevelButtonClicked(std::int32_t index);

    // A start is under way (between the press and the loading panel).
    bool IsStarting() const { return _starting; }

private:
    void StartLevel(std::int32_t index, bool paid);
    Engine::Routine LoadAfterDelay(std::int32_t index);
    bool _starting = false;
};
