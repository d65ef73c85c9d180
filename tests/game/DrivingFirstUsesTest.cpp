// First uses of the on-screen driving buttons, as the game program writes
// them: the autopilot drives with those buttons, so a level it parks reports
// each button it used once, with its flag kept in the settings.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/GameDatabase.h"
#include "game/GameProgram.h"

namespace {

using GameProgram::Query;
using GameProgram::TempFolder;

// Plays one level twice on the same data folder and reads back what the program stored. The test
// takes the reported actions from analytics.db in order of id, then looks up a flag for each in
// settings.db. The list from the first run is kept as the baseline that the second run must leave
// unchanged.
std::vector<std::string> ReportedActions(const std::filesystem::path& data) {
    std::vector<std::string> actions;
    for (const auto& row : Query(data / "analytics.db",
                                 "select parameters from events where name = 'FirstTimeEver' "
                                 "order by id"))
        actions.push_back(nlohmann::json::parse(row[0]).at("Action").get<std::string>());
    return actions;
}

TEST(DrivingFirstUses, APlayedLevelReportsEachUsedButtonOnceAndTheNextRunNoneAgain) {
    TempFolder folder;
    const auto data = folder / "data";
    const std::vector<std::string> args{"--headless",  "--level",          "3",
                                        "--autopilot", "--accept-privacy", "--data-dir",
                                        data.string()};
    const GameProgram::Result first = GameProgram::Run(args, folder.Path());
    ASSERT_EQ(first.ExitCode, 0) << first.Errors;

    const std::vector<std::string> actions = ReportedActions(data);
    EXPECT_NE(std::find(actions.begin(), actions.end(), "Accelerate"), actions.end())
        << "the autopilot drives on with the throttle button";
    const std::set<std::string> known{"ArrowLeft", "ArrowRight", "Accelerate", "Brake", "Reverse"};
    const std::set<std::string> distinct(actions.begin(), actions.end());
    // The set drops duplicates, so a repeat shows as a smaller size: Accelerate, Brake, Accelerate
    // gives 2 against 3.
    EXPECT_EQ(distinct.size(), actions.size()) << "each action once";
    for (const auto& action : actions) {
        EXPECT_TRUE(known.count(action)) << action;
        const auto flag =
            Query(data / "settings.db",
                  "select value from settings where key = 'FirstTimeEver_" + action + "'");
        // This has to be an assertion that stops the test, because the next line indexes the first
        // row.
        ASSERT_EQ(flag.size(), 1u) << action;
        EXPECT_EQ(flag[0][0], "1") << action;
    }

    const GameProgram::Result second = GameProgram::Run(args, folder.Path());
    ASSERT_EQ(second.ExitCode, 0) << second.Errors;
    // The query returns the rows of both runs, since they share one database, so an equal list
    // means the second run added no event.
    EXPECT_EQ(ReportedActions(data), actions) << "once per install";
}

}  // namespace
