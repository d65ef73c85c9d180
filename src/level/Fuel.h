#pragma once

#include <cstdint>

// A car's fuel tank with a stock of spare canisters: a plain value record
// with no references and no side effects beyond its own fields. The game
// does not use it yet: no level start checks fuel and no screen shows it.
struct Fuel {
    // The spare canisters.
    struct Canister {
        // Share of the tank's capacity one canister restores (0.25 = a quarter).
        float FuelRestorePercentage = 0;
        // Canisters in stock.
        std::int32_t Count = 0;
    };

    Canister ExtraCanisters;
    // Tank capacity, in the unit of CurrentAmount; callers set it above 0.
    float MaxAmount = 0;
    // Fuel in the tank, 0 to MaxAmount.
    float CurrentAmount = 0;
    float ConsumptionPerTick = 0;

    // The least share of a full tank that a level start needs (strictly more).
    static constexpr float MinimumPercentageToStartLevel = 0.1f;

    // CurrentAmount / MaxAmount: a fraction, not a percentage.
    float GetCurrentPercentage() const;
    bool HasEnoughFuelToStartLevel() const;
    // Adds `count` canisters, unchecked: a negative count lowers the stock.
    void AddCanister(std::int32_t count);
    // Uses one canister when there is one: the tank is refilled by its share,
    // up to full; what does not fit is lost. False (nothing changes) without one.
    bool TryConsumeCanister();
    bool HasCanister() const;
    // Burns `ticks` ticks' worth, down to empty; true while fuel remains.
    bool ConsumeFuel(std::int32_t ticks);
    bool IsEmpty() const;
    // A canister is in stock and fits into the tank whole, without waste.
    bool ShouldAutoRefill() const;
};
