#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "engine/settings/SqliteSettingsStore.h"
#include "game/GameProgram.h"

// The main menu through the real program: a returning player (no --level)
// lands in the menu, drives into a level, buys a car that the next level
// places, and the energy spent in one run is there in the next.
namespace {

namespace fs = std::filesystem;
using GameProgram::TempFolder;

// An input script that presses the named buttons at the given frames.
fs::path Script(const TempFolder& folder, const std::vector<std::pair<int, std::string>>& presses) {
    const fs::path file = folder / "presses.txt";
    std::ofstream out(file);
    for (const auto& [frame, name] : presses)
        out << "frame " << frame << " press " << name << "\n";
    return file;
}

int StoredInt(const fs::path& data, const std::string& key);
GameProgram::Result RunGame(const TempFolder& folder, const fs::path& data,
                        std::vector<std::string> extra);

// A player who has played before: the first run made the identity and
// accepted the privacy policy, so the boot goes on to the menu.
void AsReturningPlayer(const TempFolder& folder, const fs::path& data) {
    auto first = RunGame(folder, data, {"--accept-privacy", "--frames", "90"});
    ASSERT_EQ(first.ExitCode, 0) << first.Errors;
    ASSERT_EQ(StoredInt(data, "PrivacyPolicyHasBeenCleared"), 1) << first.Errors;
}

void Store(const fs::path& data, const std::map<std::string, int>& values) {
    Engine::SqliteSettingsStore store(data);
    for (const auto& [key, value] : values)
        store.SetInt(key, value);
    ASSERT_TRUE(store.Flush());
}

int StoredInt(const fs::path& data, const std::string& key) {
    Engine::SqliteSettingsStore store(data);
    return store.GetInt(key, -999);
}

// No test ad covers the menu (an app-open ad would take the presses).
GameProgram::Result RunGame(const TempFolder& folder, const fs::path& data,
                        std::vector<std::string> extra) {
    std::vector<std::string> args{"--headless", "--no-ads", "--data-dir", data.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return GameProgram::Run(args, folder.Path());
}

// What the run wrote: the summary line on standard output, the log lines
// on standard error.
std::string Said(const GameProgram::Result& run) {
    return run.Output + run.Errors;
}

// The level number of the summary line.
int SummaryLevel(const GameProgram::Result& run) {
    std::smatch m;
    if (!std::regex_search(run.Output, m, std::regex(R"(level (\d+): )")))
        return -1;
    return std::stoi(m[1].str());
}

}  // namespace

// A returning player at "Level" 8 presses drive and the parking mode: the
// start costs 2 energy, the menu stores the wanted level, the loading bar
// runs, and the level set up is a random one from index 10 on, as every
// returning run plays. The energy saved at quit is restored by the next run
// (which, within two minutes, credits nothing).
TEST(MenuFlow, AReturningPlayerDrivesIntoARandomLevelAndTheEnergyCarriesOver) {
    TempFolder folder;
    const fs::path data = folder / "data";
    AsReturningPlayer(folder, data);
    Store(data, {{"Level", 8}});
    auto script = Script(folder, {{10, "Drive"}, {20, "ParkingMode"}});
    auto run = RunGame(folder, data, {"--input", script.string(), "--frames", "420"});
    ASSERT_EQ(run.ExitCode, 0) << run.Errors;
    EXPECT_NE(Said(run).find("Loaded menu manger"), std::string::npos) << Said(run);
    EXPECT_NE(Said(run).find("SETTING RANDOM LEVEL: "), std::string::npos) << Said(run);
    EXPECT_NE(Said(run).find("Started level"), std::string::npos) << Said(run);
    EXPECT_GE(SummaryLevel(run), 11) << Said(run);
    EXPECT_EQ(StoredInt(data, "IsDesireLevel"), 1);
    EXPECT_EQ(StoredInt(data, "DesireLevel"), 8);
    EXPECT_EQ(StoredInt(data, "LastRecordedEnergy"), 108);

    // A plain run again: the menu, with the saved energy restored.
    auto again = RunGame(folder, data, {"--frames", "30"});
    ASSERT_EQ(again.ExitCode, 0) << again.Errors;
    EXPECT_NE(Said(again).find("Loaded menu manger"), std::string::npos);
    EXPECT_EQ(Said(again).find("Started level"), std::string::npos) << Said(again);
    EXPECT_EQ(StoredInt(data, "LastRecordedEnergy"), 108);
}

// Coins put in the store buy the second car in the garage; a level started
// afterwards drives it (below index 9 the level keeps the selected car).
TEST(MenuFlow, ACarBoughtInTheGarageIsTheCarOfTheNextLevel) {
    TempFolder folder;
    const fs::path data = folder / "data";
    AsReturningPlayer(folder, data);
    Store(data, {{"Coin", 2000}, {"Level", 3}});
    auto script = Script(folder, {{10, "Garage"}, {20, "NextCar"}, {30, "Buy"}, {40, "GarageClose"}});
    auto run = RunGame(folder, data, {"--input", script.string(), "--frames", "60"});
    ASSERT_EQ(run.ExitCode, 0) << run.Errors;
    EXPECT_EQ(StoredInt(data, "UnlockCar1"), 1);
    EXPECT_EQ(StoredInt(data, "SelectedCar"), 1);
    EXPECT_EQ(StoredInt(data, "Coin"), 500);  // the second car costs 1500

    auto level = RunGame(folder, data, {"--level", "3", "--frames", "30"});
    ASSERT_EQ(level.ExitCode, 0) << level.Errors;
    EXPECT_NE(Said(level).find("Started level 2"), std::string::npos) << Said(level);
    EXPECT_NE(Said(level).find("Driving Pelham Courier"), std::string::npos) << Said(level);
    EXPECT_EQ(StoredInt(data, "SelectedCar"), 1);
}

// A player without energy who presses drive sees the pop-up and stays on
// the home panel; nothing is spent.
TEST(MenuFlow, WithoutEnergyDriveShowsThePopUpAndSpendsNothing) {
    TempFolder folder;
    const fs::path data = folder / "data";
    AsReturningPlayer(folder, data);
    Store(data, {{"Level", 8}, {"LastRecordedEnergy", 1}});
    auto script = Script(folder, {{10, "Drive"}, {20, "ParkingMode"}});
    auto run = RunGame(folder, data, {"--input", script.string(), "--frames", "300"});
    ASSERT_EQ(run.ExitCode, 0) << run.Errors;
    EXPECT_EQ(Said(run).find("Started level"), std::string::npos) << Said(run);
    // The wanted level is still the one the first run's privacy step wrote.
    EXPECT_EQ(StoredInt(data, "DesireLevel"), 0);
    EXPECT_EQ(StoredInt(data, "LastRecordedEnergy"), 1);
}
