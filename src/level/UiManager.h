#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routines/Routine.h"
#include "engine/ui/UiRef.h"
#include "engine/ui/Widget.h"
#include "foundation/logging/TarnLogger.h"

// The in-level screen. This holds the set-up at every level start and the
// start of the level-complete sequence: the driving hints go away, the
// level's path report goes out, the car is brought to a stop and the level
// counts as complete.
class UiManager : public Engine::Component {
public:
    // The screen created last.
    static inline Engine::Ref<UiManager> Instance;

    // Linear drag that brings the car to a stop once the level has ended.
    static constexpr float StoppingDrag = 7.5f;

    // Copy of GameManager::CurrentLevel, taken at set-up.
    std::int32_t CurrentLevel = 0;
    // Crash count for the stars; cleared at set-up.
    std::int32_t NumberOfCrashes = 0;
    // The "Coin" balance at set-up.
    std::int32_t LevelStartPlayerCoins = 0;
    bool RewardedAdRewardGiven = false;

    // Set up with the scene (may be left empty).
    Engine::UI::UiRef<Engine::UI::Widget> AcceleratorTutorialFinger;
    Engine::UI::UiRef<Engine::UI::Widget> BrakeTutorialFinger;

    Tarn::Services::TarnLogger Logger;

    void Awake() override;
    void OnDestroy() override;

    // Prepares the screen for the level just set up (called one frame after
    // every level set-up).
    void Reset();
    // Starts the level-complete sequence, unless the level is already complete.
    void LevelComplete();
    // Told of every crash of the player's car; crashes do not change the screen.
    void CheckAccident(std::int32_t value);
    // Stops the player's car: pedals and handbrake released, inputs forced
    // off, high drag, forward gear.
    void AutoParkingAnimation();

private:
    Engine::Routine LevelCompleteSequence(std::string_view caller);
};
