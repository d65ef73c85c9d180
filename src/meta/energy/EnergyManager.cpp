/*
 * Keeps the energy count and refills it along two paths that share _currentEnergy. While frames
 * run, Update steps a timer that adds one unit at a time; when focus returns, the stored count
 * replaces the one in memory and whole periods since the stored time are added. Losing focus or
 * quitting writes that pair. Listeners are told of regained and spent units after the count has
 * changed, so they can read the new value.
 */
#include "meta/energy/EnergyManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Lifetime.h"
#include "engine/loop/Runtime.h"
#include "engine/settings/ISettingsStore.h"
#include "foundation/logging/PlatformLog.h"
#include "foundation/time/Clock.h"

namespace {

Engine::ISettingsStore& Settings() {
    return Engine::Runtime::Current().Settings();
}

// Seconds truncated toward zero into a 32-bit integer, clamped to its range.
std::int32_t WholeSeconds(double seconds) {
    // NaN has to go first: std::clamp would let it through, and casting it to an integer is
    // undefined.
    if (std::isnan(seconds))
        return 0;
    constexpr double low = std::numeric_limits<std::int32_t>::min();
    constexpr double high = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::trunc(std::clamp(seconds, low, high)));
}

}  // namespace

void EnergyManager::Awake() {
    if (Instance && Instance.Get() != this) {
        Engine::Destroy(GetGameObject());
        return;
    }
    Instance = *this;
}

void EnergyManager::OnDestroy() {
    // A duplicate that removed itself in Awake also ends here; the comparison keeps it from
    // clearing the real manager's reference.
    if (Instance.Get() == this)
        Instance = {};
}

void EnergyManager::Update() {
    if (_currentEnergy < MAX_ENERGY)
        RegainEnergy();
}

void EnergyManager::OnApplicationFocus(bool hasFocus) {
    if (hasFocus)
        CalculateTimeBeingAway();
    else
        SaveTimeAndEnergy();
}

void EnergyManager::OnApplicationQuit() {
    SaveTimeAndEnergy();
}

bool EnergyManager::HasEnoughEnergy() {
    if (_currentEnergy >= LEVEL_REQUIRED_ENERGY)
        return true;
    NotEnoughEnergy.Invoke();
    return false;
}

void EnergyManager::RemoveEnergyOnLevelStart() {
    _currentEnergy -= LEVEL_REQUIRED_ENERGY;
    SpendingEnergy.Invoke();
}

void EnergyManager::RegainEnergy() {
    const Tarn::Shared::DateTime now = Tarn::Shared::Clock::UtcNow();
    // The first call only stamps the start of a period. Later calls wait until more than 120
    // seconds have passed, add one unit and clear _loading, so the next call stamps a fresh
    // period.
    if (!_loading) {
        _lastTimeIncreasedEnergy = now;
        _loading = true;
        return;
    }
    if (now.TotalSecondsSince(_lastTimeIncreasedEnergy) > SECONDS_PER_ENERGY) {
        ++_currentEnergy;
        OnEnergyIncreased.Invoke(_currentEnergy);
        _loading = false;
    }
}

void EnergyManager::CalculateTimeBeingAway() {
    _currentEnergy = GetLastSavedEnergy();
    const Tarn::Shared::DateTime now = Tarn::Shared::Clock::UtcNow();
    const std::string saved = GetLastSavedTime();
    Tarn::Shared::DateTime then;
    if (!Tarn::Shared::DateTime::TryParse(saved, then, Tarn::Shared::DateTimeKind::Utc)) {
        Tarn::Shared::PlatformLog::Error("Could not read the saved energy time \"" + saved +
                                         "\"; no energy is credited for the time away");
        return;
    }
    // Integer division drops the unfinished period: 359 seconds away credits 2 units, and a count
    // of 109 then stops at 110.
    const std::int32_t credit = WholeSeconds(now.TotalSecondsSince(then)) / SECONDS_PER_ENERGY;
    // No lower bound: a saved time ahead of the clock takes energy away.
    _currentEnergy = static_cast<std::int32_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(_currentEnergy) + credit, MAX_ENERGY));
}

void EnergyManager::SaveTimeAndEnergy() {
    auto& settings = Settings();
    settings.SetString(TimeKey, GetCurrentTime());
    settings.SetInt(EnergyKey, _currentEnergy);
}

std::string EnergyManager::GetCurrentTime() const {
    return Tarn::Shared::Clock::UtcNow().ToGeneralString();
}

std::string EnergyManager::GetLastSavedTime() const {
    // With nothing stored, the current time as default makes the time away about zero, so no
    // energy is credited.
    return Settings().GetString(TimeKey, GetCurrentTime());
}

std::int32_t EnergyManager::GetLastSavedEnergy() const {
    return Settings().GetInt(EnergyKey, MAX_ENERGY);
}
