// The game's own start-up, run as a player starts it: headless, with a data
// folder of the test's own, then the files it wrote read back.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/GameDatabase.h"
#include "game/GameProgram.h"

namespace {

using GameProgram::Query;
using GameProgram::TempFolder;
namespace fs = std::filesystem;

// Returns void because ASSERT_EQ leaves the function with a plain return. SQLite allocates the
// error text, so it is released with sqlite3_free, which accepts null when there was no error.
void Execute(const fs::path& database, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Sorted by id so that tests can compare the sequence of events, not just their presence.
std::vector<std::string> EventNames(const fs::path& data) {
    std::vector<std::string> names;
    for (const auto& row : Query(data / "analytics.db", "select name from events order by id"))
        names.push_back(row[0]);
    return names;
}

// An absent key gives nullopt, which tests can tell apart from a stored empty text. The key is
// pasted into the SQL between single quotes, so it must not contain one.
std::optional<std::string> Setting(const fs::path& data, const std::string& key) {
    auto rows = Query(data / "settings.db", "select value from settings where key = '" + key + "'");
    if (rows.empty())
        return std::nullopt;
    return rows[0][0];
}

// The min keeps resize from growing the list: with 4 names and a count of 6 it stays at 4, where a
// plain resize would add two empty names.
std::vector<std::string> Head(std::vector<std::string> names, std::size_t count) {
    names.resize(std::min(names.size(), count));
    return names;
}

// The seed is fixed so that two runs on one folder differ only by what the folder already holds.
std::vector<std::string> AutopilotRun(const fs::path& data) {
    return {"--headless", "--level", "1", "--autopilot", "--seed", "7", "--data-dir", data.string()};
}

// Two runs share one data folder: the first must create the player, the second must find that
// player again and leave the identity record as it was.
TEST(GameBoot, AFreshFolderAcceptsThePolicyPlaysLevelOneAndReturnsToTheMenuNextTime) {
    TempFolder folder;
    const auto data = folder / "data";
    const auto first = GameProgram::Run(AutopilotRun(data), folder.Path());
    ASSERT_EQ(first.ExitCode, 0) << first.Errors;
    EXPECT_NE(first.Output.find("level 1: complete in"), std::string::npos) << first.Output;
    EXPECT_NE(first.Errors.find("Showing app open ad."), std::string::npos);

    // The first session's events, in the order they went out.
    const std::vector<std::string> firstSession{"PlayerAccountCreated", "PlayerLoggedIn",
                                                "PrivacyPolicyAccepted", "MinutesPlayed",
                                                "GameLoaded",           "LevelStarted"};
    // Only the first six names are compared, as the level goes on to log more. The full list is
    // kept because its size marks where the second session starts.
    const auto afterFirst = EventNames(data);
    EXPECT_EQ(Head(afterFirst, firstSession.size()), firstSession);
    auto minutes = Query(data / "analytics.db",
                         "select parameters from events where name = 'MinutesPlayed'");
    ASSERT_FALSE(minutes.empty());
    EXPECT_EQ(minutes[0][0], R"({"MinutesPlayed":0})");
    EXPECT_EQ(Setting(data, "PrivacyPolicyHasBeenCleared"), "1");
    EXPECT_EQ(Setting(data, "CurbsideSaveDataKeys"),
              R"(["Curbside-AnalyticsModel","Curbside-MinutesPlayedModel"])");
    // Kept as whole text, so the comparison after the second run catches any rewrite of the
    // record.
    const auto identity = Setting(data, "Curbside-AnalyticsModel");
    ASSERT_TRUE(identity);
    EXPECT_NE(identity->find("\"AcquisitionPlatform\": \"Organic\""), std::string::npos);

    // The same folder again: no panel, the menu, GameLoaded from there.
    const auto second =
        GameProgram::Run({"--headless", "--frames", "120", "--data-dir", data.string()},
                         folder.Path());
    ASSERT_EQ(second.ExitCode, 0) << second.Errors;
    const auto all = EventNames(data);
    // Must stop the test on failure: the slice below starts at the first session's size and needs
    // the list to reach beyond it.
    ASSERT_GT(all.size(), afterFirst.size());
    const std::vector<std::string> secondSession(all.begin() + afterFirst.size(), all.end());
    EXPECT_EQ(Head(secondSession, 2), (std::vector<std::string>{"PlayerLoggedIn", "GameLoaded"}));
    // Counted over both sessions, so a second account or a second acceptance on the later start
    // would make it 2.
    EXPECT_EQ(std::count(all.begin(), all.end(), "PlayerAccountCreated"), 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), "PrivacyPolicyAccepted"), 1);
    EXPECT_EQ(Setting(data, "Curbside-AnalyticsModel"), identity);
}

TEST(GameBoot, WithoutAnAnswerANewPlayerWaitsOnThePrivacyPanel) {
    TempFolder folder;
    const auto data = folder / "data";
    // With neither the autopilot nor --accept-privacy nobody answers the panel, so the run ends by
    // its 240 frames.
    const auto run = GameProgram::Run(
        {"--headless", "--level", "1", "--frames", "240", "--data-dir", data.string()},
        folder.Path());
    EXPECT_EQ(run.ExitCode, 0) << run.Errors;
    // The held events never went out, and nothing counts as accepted.
    EXPECT_TRUE(EventNames(data).empty());
    // The setting must be missing altogether, not stored as a refusal.
    EXPECT_EQ(Setting(data, "PrivacyPolicyHasBeenCleared"), std::nullopt);
    EXPECT_EQ(Setting(data, "IsDesireLevel"), "1");
    // The stored level is one below the number on the command line: --level 1 gives 0.
    EXPECT_EQ(Setting(data, "DesireLevel"), "0");
    // The identity is saved before the policy is answered, even though no event has gone out.
    EXPECT_TRUE(Setting(data, "Curbside-AnalyticsModel"));
}

// A first run writes a sound record, which is then cut off in the middle of a JSON string. The
// next start must set the damaged text aside and go on with a new identity.
TEST(GameBoot, ADamagedIdentityRecordStillBoots) {
    TempFolder folder;
    const auto data = folder / "data";
    ASSERT_EQ(GameProgram::Run(AutopilotRun(data), folder.Path()).ExitCode, 0);
    Execute(data / "settings.db",
            "update settings set value = '{\"$type\": \"Tarn.Mod' "
            "where key = 'Curbside-AnalyticsModel'");

    const auto run = GameProgram::Run(AutopilotRun(data), folder.Path());
    ASSERT_EQ(run.ExitCode, 0) << run.Errors;
    EXPECT_NE(run.Output.find("level 1: complete in"), std::string::npos);
    // The damaged text is kept unchanged under a key of its own.
    EXPECT_EQ(Setting(data, "Curbside-AnalyticsModel.corrupt"), "{\"$type\": \"Tarn.Mod");
    EXPECT_NE(run.Errors.find("Curbside-AnalyticsModel cannot be read"), std::string::npos)
        << run.Errors;
    // A new identity, as for a new player.
    const auto names = EventNames(data);
    // One from each run: the events of the first are still in the database, and the second creates
    // an account again.
    EXPECT_EQ(std::count(names.begin(), names.end(), "PlayerAccountCreated"), 2);
    // Asserted first because the next check dereferences the optional.
    ASSERT_TRUE(Setting(data, "Curbside-AnalyticsModel"));
    EXPECT_NE(Setting(data, "Curbside-AnalyticsModel")->find("PlayerAnalyticsId"),
              std::string::npos);
}

TEST(GameBoot, AHeadlessRunWithoutADataFolderWritesNoFiles) {
    TempFolder folder;
    const auto home = folder / "xdg";
    // XDG_DATA_HOME points into the test's folder, so files written to the default place would
    // turn up where the check below looks, not in the user's own data.
    const auto run = GameProgram::Run({"--headless", "--level", "1", "--autopilot"},
                                      folder.Path(), {"XDG_DATA_HOME=" + home.string()});
    EXPECT_EQ(run.ExitCode, 0) << run.Errors;
    EXPECT_NE(run.Output.find("level 1: complete in"), std::string::npos);
    EXPECT_FALSE(fs::exists(home / "Curbside"));
}

TEST(GameBoot, WithoutAdsThePlacementsStillAskAndLog) {
    TempFolder folder;
    auto args = AutopilotRun(folder / "data");
    args.push_back("--no-ads");
    const auto run = GameProgram::Run(args, folder.Path());
    ASSERT_EQ(run.ExitCode, 0) << run.Errors;
    EXPECT_NE(run.Errors.find("Loading the app open ad."), std::string::npos);
    // The text stops before the reason, so the test does not depend on its wording.
    EXPECT_NE(run.Errors.find("app open ad failed to load an ad with error : "), std::string::npos);
    // The first test expects this same line with ads on; here it must be absent.
    EXPECT_EQ(run.Errors.find("Showing app open ad."), std::string::npos);
}

}  // namespace
