/*
 * Checks the arithmetic of the fuel tank and its spare canisters directly on the Fuel type, with
 * no level running. A helper builds a tank in a given state, and the tests then burn, refill or
 * query it. Most of the cases sit on a boundary: the start threshold, an exactly emptied tank, a
 * canister that just fits and a tank without capacity.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "level/Fuel.h"

namespace {

// A canister restores a share of MaxAmount, so a restore of 0.25 on a tank of 100 is worth 25.
Fuel Tank(float max, float current, float perTick = 0, float restore = 0, int count = 0) {
    Fuel f;
    f.MaxAmount = max;
    f.CurrentAmount = current;
    f.ConsumptionPerTick = perTick;
    f.ExtraCanisters.FuelRestorePercentage = restore;
    f.ExtraCanisters.Count = count;
    return f;
}

TEST(Fuel, StartingALevelNeedsMoreThanATenthOfTheTank) {
    struct Case {
        float Current;
        bool Enough;
    };
    // The comparison is strict: 10 of 100 is exactly the 0.1 minimum and is refused, while 10.5 is
    // accepted.
    for (Case c :
         {Case{10, false}, Case{10.5f, true}, Case{9.9f, false}, Case{0, false}, Case{100, true}}) {
        Fuel f = Tank(100, c.Current);
        EXPECT_EQ(f.HasEnoughFuelToStartLevel(), c.Enough) << c.Current;
        EXPECT_FLOAT_EQ(f.GetCurrentPercentage(), c.Current / 100) << c.Current;
    }
    EXPECT_FLOAT_EQ(Fuel::MinimumPercentageToStartLevel, 0.1f);
}

TEST(Fuel, BurningStopsAtEmpty) {
    Fuel f = Tank(100, 5, 2);
    // The argument is a number of ticks and the result says whether fuel is left: 5 - 2 * 2 leaves
    // 1.
    EXPECT_TRUE(f.ConsumeFuel(2));
    EXPECT_FLOAT_EQ(f.CurrentAmount, 1);
    EXPECT_FALSE(f.IsEmpty());
    // Three ticks want 6 with 1 left, so the amount is clamped to 0.
    EXPECT_FALSE(f.ConsumeFuel(3));
    EXPECT_FLOAT_EQ(f.CurrentAmount, 0) << "never below empty";
    EXPECT_TRUE(f.IsEmpty());
    EXPECT_FALSE(f.ConsumeFuel(0)) << "an empty tank stays empty";

    Fuel exact = Tank(100, 6, 2);
    EXPECT_FALSE(exact.ConsumeFuel(3)) << "burning the last drop empties the tank";
    EXPECT_TRUE(exact.IsEmpty());
}

TEST(Fuel, ACanisterRefillsUpToFullAndIsUsedUpEvenWhenItDoesNotFit) {
    struct Case {
        float Current;
        int Count;
        bool Used;
        float After;
        int CountAfter;
    };
    // 90 + 25 would be 115 and is cut to 100, while 50 + 25 gives 75. A full tank still uses up a
    // canister; a count of 0 or -1 changes nothing.
    for (Case c : {Case{90, 2, true, 100, 1}, Case{50, 1, true, 75, 0}, Case{100, 1, true, 100, 0},
                   Case{40, 0, false, 40, 0}, Case{40, -1, false, 40, -1}}) {
        Fuel f = Tank(100, c.Current, 0, 0.25f, c.Count);
        EXPECT_EQ(f.TryConsumeCanister(), c.Used) << c.Current << " with " << c.Count;
        EXPECT_FLOAT_EQ(f.CurrentAmount, c.After) << c.Current << " with " << c.Count;
        EXPECT_EQ(f.ExtraCanisters.Count, c.CountAfter) << c.Current << " with " << c.Count;
    }
}

TEST(Fuel, AutoRefillOnlyWhenAWholeCanisterFits) {
    struct Case {
        float Current;
        int Count;
        bool Refill;
    };
    // At 75 a canister of 25 fills the tank exactly and still fits; at 76 it would reach 101 and
    // waste some.
    for (Case c : {Case{90, 2, false}, Case{75, 1, true}, Case{74, 1, true}, Case{76, 1, false},
                   Case{10, 0, false}}) {
        Fuel f = Tank(100, c.Current, 0, 0.25f, c.Count);
        EXPECT_EQ(f.ShouldAutoRefill(), c.Refill) << c.Current << " with " << c.Count;
    }
}

TEST(Fuel, AddingCanistersIsUnchecked) {
    Fuel f = Tank(100, 50);
    // The count may go negative, and later additions start from there: -1 + 3 gives 2, not 3.
    f.AddCanister(-1);
    EXPECT_EQ(f.ExtraCanisters.Count, -1);
    EXPECT_FALSE(f.HasCanister());
    f.AddCanister(3);
    EXPECT_EQ(f.ExtraCanisters.Count, 2);
    EXPECT_TRUE(f.HasCanister());
}

TEST(Fuel, AZeroCapacityGivesAnUndefinedShareAndNoLevelStart) {
    Fuel f = Tank(0, 10);
    EXPECT_EQ(f.GetCurrentPercentage(), std::numeric_limits<float>::infinity());
    Fuel empty = Tank(0, 0);
    EXPECT_TRUE(std::isnan(empty.GetCurrentPercentage()));
    // The share is 0 / 0, which is NaN, and a comparison with NaN is false, so the level start is
    // refused without a special case.
    EXPECT_FALSE(empty.HasEnoughFuelToStartLevel());
}

}  // namespace
