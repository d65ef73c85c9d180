/*
 * Boots a simulated host on settings that hold damaged or refused records, or with a scene that
 * cannot load, and checks that start-up still ends in a scene or in a readable message. The store
 * is prepared before the world is built, because the host reads it while starting; frames are then
 * pumped until the awaited scene is active. Results are read back from the store, the log and the
 * sent events.
 */
#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "host/HostTestWorld.h"

namespace {

using HostTests::HostTestWorld;
using Tarn::Shared::LogSeverity;

// Damaged stored texts: each is kept under its key + ".corrupt", reported
// with one error line naming the key, and start-up goes on as if the record
// were absent.
struct DamageCase {
    // Becomes the suffix of the test's name, so it has to be unique and free of spaces and
    // punctuation.
    const char* Name;
    const char* Key;
    // True starts from the records of a finished first run, false from an empty store.
    bool ReturningPlayer;
    // What the run then does.
    bool NewIdentity;
    int Scene;
};

class KorinManagerDamagedRecord : public ::testing::TestWithParam<DamageCase> {};

TEST_P(KorinManagerDamagedRecord, IsSetAsideReportedOnceAndStartUpGoesOn) {
    const DamageCase& c = GetParam();
    auto store = c.ReturningPlayer ? HostTestWorld::StoreAfterFirstRun()
                                   : std::make_shared<HostTests::OrderedSettingsStore>();
    // JSON cut off inside a property name, so it cannot be parsed whichever record it stands in
    // for.
    const std::string damaged = "{\"$type\": \"Tarn.Models.AnalyticsModel\", \"PlayerAn";
    store->SetString(c.Key, damaged);
    HostTestWorld w({}, store);
    w.Boot();
    w.Settle();
    // A new identity waits on the privacy panel; without the acceptance the scene would never be
    // reached.
    if (c.NewIdentity) {
        ASSERT_TRUE(w.Accept());
    }
    ASSERT_TRUE(w.PumpUntilScene(c.Scene));
    w.World.Pump(2);

    EXPECT_EQ(w.Store->GetString(std::string(c.Key) + ".corrupt", ""), damaged);
    // Counts every error line, not just those naming the key, so an unrelated second error fails
    // the case too.
    std::size_t errors = 0;
    for (const auto& line : w.Log.Lines()) {
        if (line.Severity == LogSeverity::Error) {
            ++errors;
            EXPECT_NE(line.Text.find(c.Key), std::string::npos) << line.Text;
        }
    }
    EXPECT_EQ(errors, 1u);
    EXPECT_EQ(w.Host().AccountInfo.IsNewAccount, c.NewIdentity);
    EXPECT_FALSE(w.LoadingScreen->ActiveInHierarchy());
}

// Damaging the identity makes even a returning player new, while a damaged index or minutes record
// leaves the account as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, KorinManagerDamagedRecord,
    ::testing::Values(
        // A new identity, as for a new player: the panel, then scene 3.
        DamageCase{"Identity", "Curbside-AnalyticsModel", true, true,
                   KorinManager::FirstPlayScene},
        // The index is rebuilt from the records present: still a returning player.
        DamageCase{"KeyIndex", "CurbsideSaveDataKeys", true, false, KorinManager::MainMenuScene},
        DamageCase{"KeyIndexOfANewPlayer", "CurbsideSaveDataKeys", false, true,
                   KorinManager::FirstPlayScene},
        // Minutes count from zero again.
        DamageCase{"Minutes", "Curbside-MinutesPlayedModel", true, false,
                   KorinManager::MainMenuScene}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(KorinManagerRecovery, ARebuiltIndexListsTheRecordsPresentAndLeavesTheCopiesOut) {
    auto store = HostTestWorld::StoreAfterFirstRun();
    // The broken text names just one of the two records, so an index salvaged from it would fail
    // the comparison below.
    store->SetString("CurbsideSaveDataKeys", "[\"Curbside-AnalyticsModel\", 12");
    // This key begins like a real record's, so a rebuild going by the prefix alone would list it.
    store->SetString("Curbside-Old.corrupt", "x");
    HostTestWorld w({}, store);
    w.Boot();
    ASSERT_TRUE(w.PumpUntilScene(KorinManager::MainMenuScene));
    EXPECT_EQ(w.Store->GetString("CurbsideSaveDataKeys", ""),
              "[\"Curbside-AnalyticsModel\",\"Curbside-MinutesPlayedModel\"]");
}

TEST(KorinManagerRecovery, ADamagedMinutesRecordStartsTheCountFromZero) {
    auto store = HostTestWorld::StoreAfterFirstRun();
    store->SetString("Curbside-MinutesPlayedModel", "not json");
    HostTestWorld w({}, store);
    w.Boot();
    ASSERT_TRUE(w.PumpUntilScene(KorinManager::MainMenuScene));
    w.World.PumpSeconds(2.5);
    const auto& events = w.Backend->Events();
    auto minutes = std::find_if(events.begin(), events.end(),
                                [](const auto& e) { return e.Name == "MinutesPlayed"; });
    // Stops the test before a missing event is dereferenced.
    ASSERT_NE(minutes, events.end());
    EXPECT_EQ(std::get<std::int64_t>(minutes->Parameters.at(0).Value), 0);
    // Tracking runs again and saves a readable record.
    EXPECT_NE(w.Store->GetString("Curbside-MinutesPlayedModel", "").find("SecondsPlayedThisMinute"),
              std::string::npos);
}

TEST(KorinManagerRecovery, AnErrorInsideInitializeIsLoggedAndTheGameStillLoads) {
    auto store = std::make_shared<HostTests::OrderedSettingsStore>();
    // A new account saves its minutes record while synchronizing: that save fails.
    store->FailWritesOf = "Curbside-MinutesPlayedModel";
    HostTestWorld w({}, store);
    w.Boot();
    w.Settle();
    ASSERT_TRUE(w.Accept());
    ASSERT_TRUE(w.PumpUntilScene(KorinManager::FirstPlayScene));
    w.World.Pump(2);

    EXPECT_FALSE(w.LoadingScreen->ActiveInHierarchy());
    // A single line has to carry both the step's tag and the store's message; two separate lines
    // do not count.
    bool logged = false;
    for (const auto& line : w.Log.Lines())
        if (line.Severity == LogSeverity::Error &&
            line.Text.find("[Initialize]") != std::string::npos &&
            line.Text.find("the store refused") != std::string::npos)
            logged = true;
    EXPECT_TRUE(logged);
    // The load time is still logged once, so the failed save does not cut the load short.
    EXPECT_EQ(w.Log.Sink->Count("Initialize Load Time: "), 1u);
}

TEST(KorinManagerRecovery, AFailedSceneLoadSaysSoOnTheLoadingScreenAndQuitStillWorks) {
    HostTestWorld::Options options;
    options.StartSceneOverride = 9;  // no such scene
    HostTestWorld w(options, HostTestWorld::StoreAfterFirstRun());
    w.Boot();
    // No scene will arrive, so the test waits for things to settle and not for a scene index.
    w.Settle();

    EXPECT_TRUE(w.LoadingScreen->ActiveInHierarchy());
    EXPECT_TRUE(w.Status->ActiveInHierarchy());
    EXPECT_EQ(w.Status->GetText(),
              "The game could not be loaded. Please close it and start it again.");
    // The load time belongs to a finished load, so none is logged here.
    EXPECT_EQ(w.Log.Sink->Count("Initialize Load Time: "), 0u);
    w.World.Quit();
    EXPECT_TRUE(w.World.Runtime().HasQuit());
}

}  // namespace
