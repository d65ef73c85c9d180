/*
 * Drives an energy manager inside a simulated world and checks what it restores, regains, spends
 * and saves. A test first writes the saved energy and time through Save, then calls Start, which
 * loads the scene and runs the frame that delivers the start-up focus; saving after that would
 * come too late for the restore. From there the clock moves by frames or by an explicit jump. The
 * expected numbers rest on a cap of 110, a regain period of 120 seconds per unit and a cost of 2
 * per level start.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Lifetime.h"
#include "engine/loop/Runtime.h"
#include "engine/settings/ISettingsStore.h"
#include "foundation/time/Clock.h"
#include "meta/energy/EnergyManager.h"
#include "support/RecordingLogSink.h"
#include "support/TestWorld.h"

namespace {

using Engine::GameObject;

// The store belongs to the current runtime, so the tests construct their world before they call
// this.
Engine::ISettingsStore& Settings() {
    return Engine::Runtime::Current().Settings();
}

// A world whose settings may hold a saved energy, with the manager created
// before the first frame, so it gets the start-up focus as the game's does.
struct EnergyWorld {
    explicit EnergyWorld(double frameSeconds = 1.0 / 60.0) : World(Options(frameSeconds)) {}

    static TestSupport::TestWorldOptions Options(double frameSeconds) {
        TestSupport::TestWorldOptions o;
        o.FrameSeconds = frameSeconds;
        return o;
    }
    // Saved `energy`, written `secondsAgo` before the first frame (which moves
    // the clock by one frame time before the start-up focus is delivered).
    void Save(std::int32_t energy, double secondsAgo) {
        // The stamp is worked out ahead of the first frame. With 1 s frames and 240 s ago it lies
        // 239 s before the present clock, and the frame in Start adds the missing second. A
        // negative secondsAgo puts it in the future.
        auto then = Tarn::Shared::Clock::UtcNow();
        const double at = World.Backend().FrameSeconds() - secondsAgo;
        then.Ticks += std::chrono::microseconds(static_cast<std::int64_t>(at * 1e6));
        Settings().SetInt(EnergyManager::EnergyKey, energy);
        Settings().SetString(EnergyManager::TimeKey, then.ToGeneralString());
    }
    // The returned reference is the manager held by the static Instance, so it is good only while
    // this world and its scene live.
    EnergyManager& Start() {
        World.LoadScene(0, "Energy", [](Engine::Scene& s) {
            s.CreateGameObject("EnergyManager").AddComponent<EnergyManager>();
        });
        World.Frame();
        return *EnergyManager::Instance;
    }

    TestSupport::TestWorld World;
};

// One row of the restore table. Energy and SecondsAgo are ignored when Stored is false, which
// leaves the settings without a saved energy or time.
struct AwayCase {
    const char* Name;
    bool Stored;
    std::int32_t Energy;
    double SecondsAgo;
    std::int32_t Expected;
};

class AwayCredit : public ::testing::TestWithParam<AwayCase> {};

}  // namespace

TEST_P(AwayCredit, StartUpFocusRestoresTheSavedEnergyPlusWholePeriods) {
    const AwayCase& c = GetParam();
    EnergyWorld w(1.0);  // whole-second frames: the saved text keeps whole seconds
    if (c.Stored)
        w.Save(c.Energy, c.SecondsAgo);
    EXPECT_EQ(w.Start().GetCurrentEnergy(), c.Expected);
}

// Whole periods are counted: 239 s holds one and gives 51, 240 s holds two and gives 52. Ten hours
// hold 300 periods, cut to the cap of 110. An hour ahead counts as minus 30 periods, so 10 becomes
// -20 with no floor at zero. The last row uses 3.2e9 s, more than a signed 32-bit number of
// seconds can hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, AwayCredit,
    ::testing::Values(AwayCase{"FreshInstall", false, 0, 0, 110},
                      AwayCase{"AlmostTwoPeriods", true, 50, 239, 51},
                      AwayCase{"TwoPeriods", true, 50, 240, 52},
                      AwayCase{"LessThanOnePeriod", true, 50, 119, 50},
                      AwayCase{"CappedAfterTenHours", true, 100, 36000, 110},
                      AwayCase{"SavedTimeAheadTakesEnergy", true, 10, -3600, -20},
                      AwayCase{"CenturyAwayDoesNotOverflow", true, 0, 3.2e9, 110}),
    [](const auto& info) { return std::string(info.param.Name); });

// At the cap there is nothing to regain, so ten frames must neither start a period nor change the
// energy.
TEST(Energy, FreshStartRunsNoRegainPeriod) {
    EnergyWorld w;
    EnergyManager& manager = w.Start();
    w.World.Pump(10);
    EXPECT_EQ(manager.GetCurrentEnergy(), 110);
    EXPECT_FALSE(manager.IsRegainPeriodRunning());
}

TEST(Energy, UnreadableSavedTimeKeepsTheSavedEnergyAndLogsOneError) {
    // Declared before the world, so it captures from the world's construction on and is destroyed
    // after it.
    TestSupport::CapturedLog log;
    EnergyWorld w;
    Settings().SetInt(EnergyManager::EnergyKey, 42);
    Settings().SetString(EnergyManager::TimeKey, "yesterday-ish");
    EXPECT_EQ(w.Start().GetCurrentEnergy(), 42);
    EXPECT_EQ(log.Sink->Count(Tarn::Shared::LogSeverity::Error), 1u);
    EXPECT_EQ(log.Sink->Count("yesterday-ish"), 1u);
}

TEST(Energy, CheckPassesFromTheCostOnAndRaisesOnEachRefusal) {
    // The cost is 2, so 1 is the highest refused value and 2 the lowest accepted one; -4 covers a
    // balance already below zero. Each pass builds a fresh world, because the manager restores its
    // energy at start-up.
    for (auto [energy, passes] : {std::pair{1, false}, std::pair{2, true}, std::pair{-4, false}}) {
        EnergyWorld w;
        w.Save(energy, 0);
        EnergyManager& manager = w.Start();
        int refused = 0;
        manager.NotEnoughEnergy.Add([&] { ++refused; });
        EXPECT_EQ(manager.HasEnoughEnergy(), passes) << energy;
        EXPECT_EQ(refused, passes ? 0 : 1) << energy;
    }
}

// The check and the spending are separate calls: this one subtracts 2 whatever the balance, 2 to 0
// and then 0 to -2. A caller that must not go below zero has to ask HasEnoughEnergy first.
TEST(Energy, SpendingTakesTheCostWithoutACheck) {
    EnergyWorld w;
    w.Save(2, 0);
    EnergyManager& manager = w.Start();
    int spent = 0;
    manager.SpendingEnergy.Add([&] { ++spent; });
    manager.RemoveEnergyOnLevelStart();
    EXPECT_EQ(manager.GetCurrentEnergy(), 0);
    EXPECT_EQ(spent, 1);
    manager.RemoveEnergyOnLevelStart();
    EXPECT_EQ(manager.GetCurrentEnergy(), -2) << "the manager never refuses";
}

// Half-second frames, so a frame lands exactly 120.0 s after a period began.
TEST(Energy, AUnitComesBackInTheFirstFrameAfterMoreThanAPeriod) {
    EnergyWorld w(0.5);
    w.Save(100, 0);
    EnergyManager& manager = w.Start();  // this frame begins the period
    ASSERT_TRUE(manager.IsRegainPeriodRunning());
    std::int32_t raisedWith = 0;
    manager.OnEnergyIncreased.Add([&](std::int32_t e) { raisedWith = e; });
    // 240 frames of 0.5 s make exactly 120 s. The comparison is strict, so the unit is paid one
    // frame later, at 120.5 s.
    w.World.Pump(240);  // exactly 120.0 s later
    EXPECT_EQ(manager.GetCurrentEnergy(), 100);
    w.World.Frame();
    EXPECT_EQ(manager.GetCurrentEnergy(), 101);
    EXPECT_EQ(raisedWith, 101);
    EXPECT_FALSE(manager.IsRegainPeriodRunning()) << "the next period starts in the next frame";
    w.World.Frame();
    EXPECT_TRUE(manager.IsRegainPeriodRunning());
}

// The hour away is worth 30 periods, which fills 100 up to the cap of 110, yet the period begun
// before stays open. Spending gives 108, and in the next frame that old period, long past 120 s,
// pays one unit: 109.
TEST(Energy, APeriodLeftRunningAtTheCapPaysAfterTheNextSpending) {
    EnergyWorld w(0.5);
    w.Save(100, 0);
    EnergyManager& manager = w.Start();
    ASSERT_TRUE(manager.IsRegainPeriodRunning());
    // Away long enough to fill up; the period that was running stays.
    w.World.SetFocus(false);
    w.World.AdvanceClock(std::chrono::hours(1));
    w.World.SetFocus(true);
    ASSERT_EQ(manager.GetCurrentEnergy(), 110);
    EXPECT_TRUE(manager.IsRegainPeriodRunning());
    manager.RemoveEnergyOnLevelStart();
    w.World.Frame();
    EXPECT_EQ(manager.GetCurrentEnergy(), 109);
}

TEST(Energy, OnlyFocusLossAndQuitSave) {
    EnergyWorld w;
    w.Save(80, 0);
    EnergyManager& manager = w.Start();
    manager.RemoveEnergyOnLevelStart();
    EXPECT_EQ(Settings().GetInt(EnergyManager::EnergyKey, 0), 80) << "spending does not save";
    w.World.SetFocus(false);
    EXPECT_EQ(Settings().GetInt(EnergyManager::EnergyKey, 0), 78);
    // No frame runs between the focus loss and this check, so the clock still gives the same text
    // as the saved one.
    EXPECT_EQ(Settings().GetString(EnergyManager::TimeKey, ""),
              Tarn::Shared::Clock::UtcNow().ToGeneralString());
    w.World.SetFocus(true);
    manager.RemoveEnergyOnLevelStart();
    // The balance is 78 when focus returns and 76 after the second spending; reading 76 back shows
    // that quitting writes it without another focus loss.
    w.World.Quit();
    EXPECT_EQ(Settings().GetInt(EnergyManager::EnergyKey, 0), 76);
}

TEST(Energy, ASecondManagerRemovesItself) {
    EnergyWorld w;
    EnergyManager& first = w.Start();
    GameObject::Create("SecondEnergy").AddComponent<EnergyManager>();
    // The second manager needs a frame to go away. Afterwards Instance must still be the first
    // one, since other code reaches the manager through it.
    w.World.Frame();
    EXPECT_EQ(EnergyManager::Instance.Get(), &first);
    EXPECT_FALSE(GameObject::Find("SecondEnergy"));
}
