#pragma once

#include <cstdint>
#include <string>

#include "engine/app/Event.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "foundation/time/DateTime.h"

// The player's energy: one process-wide model that survives scene changes.
// Starting a paid level costs LEVEL_REQUIRED_ENERGY; one unit comes back every
// SECONDS_PER_ENERGY seconds of real time, up to MAX_ENERGY, while the game
// runs (a regain period per unit, in Update) and while it is away (credited
// from the saved time when focus comes back). Energy is saved on focus loss
// and on quit only.
//
// The saved time is the UTC reading in the fixed text form
// "MM/dd/yyyy HH:mm:ss" (whole seconds, no zone), read back by the same rules.
class EnergyManager : public Engine::Component {
public:
    static constexpr std::int32_t MAX_ENERGY = 110;
    static constexpr std::int32_t SECONDS_PER_ENERGY = 120;
    static constexpr std::int32_t LEVEL_REQUIRED_ENERGY = 2;

    static constexpr const char* TimeKey = "LastRecordedTimeEnergy";
    static constexpr const char* EnergyKey = "LastRecordedEnergy";

    // The single shared manager; a second one removes itself when created.
    static inline Engine::Ref<EnergyManager> Instance;

    // Raised with the new energy after each regained unit.
    Engine::Event<std::int32_t> OnEnergyIncreased;
    // Raised when a check for enough energy fails.
    Engine::Event<> NotEnoughEnergy;
    // Raised after energy was spent on a level start.
    Engine::Event<> SpendingEnergy;

    void Awake() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    std::int32_t GetCurrentEnergy() const { return _currentEnergy; }
    std::int32_t GetMaxEnergy() const { return MAX_ENERGY; }
    // True when there is enough for a level start; otherwise raises
    // NotEnoughEnergy and returns false.
    bool HasEnoughEnergy();
    // Subtracts the cost of a level start without any check (callers check
    // first), then raises SpendingEnergy.
    void RemoveEnergyOnLevelStart();
    // One step of the regain timer (every frame below the cap).
    void RegainEnergy();
    // Restores the saved energy and credits whole periods of the time away.
    void CalculateTimeBeingAway();
    // Writes the current time and energy to the settings store.
    void SaveTimeAndEnergy();

    std::string GetCurrentTime() const;
    // The stored time text, or the current one when none is stored.
    std::string GetLastSavedTime() const;
    // The stored energy, or MAX_ENERGY when none is stored.
    std::int32_t GetLastSavedEnergy() const;

    // A regain period is running.
    bool IsRegainPeriodRunning() const { return _loading; }

private:
    std::int32_t _currentEnergy = MAX_ENERGY;
    Tarn::Shared::DateTime _lastTimeIncreasedEnergy;
    bool _loading = false;
};
