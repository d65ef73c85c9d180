/*
 * Does the arithmetic of a fuel tank and its spare canisters on the record's own fields: a refill
 * is capped at capacity and a burn at zero.
 */
#include "level/Fuel.h"

#include <algorithm>

float Fuel::GetCurrentPercentage() const {
    return CurrentAmount / MaxAmount;
}

bool Fuel::HasEnoughFuelToStartLevel() const {
    return CurrentAmount / MaxAmount > MinimumPercentageToStartLevel;
}

void Fuel::AddCanister(std::int32_t count) {
    ExtraCanisters.Count += count;
}

bool Fuel::TryConsumeCanister() {
    if (ExtraCanisters.Count < 1)
        return false;
    ExtraCanisters.Count -= 1;
    // With a capacity of 40, a share of 0.25 and 35 in the tank, the sum is 45 and the tank ends
    // at 40.
    CurrentAmount =
        std::min(MaxAmount, CurrentAmount + ExtraCanisters.FuelRestorePercentage * MaxAmount);
    return true;
}

bool Fuel::HasCanister() const {
    return ExtraCanisters.Count > 0;
}

bool Fuel::ConsumeFuel(std::int32_t ticks) {
    const float left = CurrentAmount - ConsumptionPerTick * static_cast<float>(ticks);
    CurrentAmount = left < 0.0f ? 0.0f : left;
    return CurrentAmount > 0.0f;
}

bool Fuel::IsEmpty() const {
    return CurrentAmount <= 0.0f;
}

bool Fuel::ShouldAutoRefill() const {
    // With the same numbers, 35 of 40 gives 1.125 and no refill is due; at 30 the sum is exactly 1
    // and it is.
    return ExtraCanisters.Count >= 1 &&
           CurrentAmount / MaxAmount + ExtraCanisters.FuelRestorePercentage <= 1.0f;
}
