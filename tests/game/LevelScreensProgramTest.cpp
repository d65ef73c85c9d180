// The in-level screens through the real program: headless, with a data
// folder of the test's own and a script that presses the screens' buttons
// by name, as a player's clicks would.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "game/GameDatabase.h"
#include "game/GameProgram.h"

namespace {

using GameProgram::TempFolder;
namespace fs = std::filesystem;

// The first column of a query's rows.
std::vector<std::string> Column(const fs::path& database, const std::string& sql) {
    std::vector<std::string> values;
    for (const auto& row : GameProgram::Query(database, sql))
        values.push_back(row.at(0));
    return values;
}

// Level 8: start it from the story screen, drive a little, give up from the
// pause menu, try again from the game-over panel and start the replay.
TEST(LevelScreensProgram, GivingUpFromThePauseMenuFailsTheLevelAndTryAgainReplaysIt) {
    TempFolder folder;
    const fs::path data = folder / "data";
    const fs::path script = folder / "give-up.txt";
    std::ofstream(script) << "mark\n"
                             "time 0.3 press StoryStart\n"
                             "time 0.5 key_down UpArrow\n"
                             "time 1.5 key_up UpArrow\n"
                             "time 2 press Pause\n"
                             "time 2.5 press GiveUp\n"
                             "time 3 press GameOverRestart\n"
                             "mark\n"
                             "time 0.5 press StoryStart\n";
    auto run = GameProgram::Run({"--headless", "--level", "8", "--accept-privacy", "--no-ads",
                                 "--seed", "4", "--data-dir", data.string(), "--input",
                                 script.string(), "--time-limit", "8"},
                                folder.Path());
    EXPECT_EQ(run.ExitCode, 0) << run.Errors;
    EXPECT_EQ(run.Errors.find("Scripted press"), std::string::npos) << run.Errors;
    EXPECT_EQ(run.Output.find("Scripted press"), std::string::npos) << run.Output;
    EXPECT_NE(run.Errors.find("[Gameover]: Ended level 7: Fail"), std::string::npos) << run.Errors;

    const fs::path analytics = data / "analytics.db";
    EXPECT_EQ(Column(analytics, "select json_extract(parameters, '$.Victory') from events "
                                "where name = 'LevelEnded'"),
              std::vector<std::string>{"0"});
    EXPECT_EQ(Column(analytics, "select json_extract(parameters, '$.LevelNumber') from events "
                                "where name = 'LevelStarted'"),
              (std::vector<std::string>{"8", "8"}));
    EXPECT_EQ(Column(analytics, "select parameters from events where name = 'LeaveCoreToMenu'"),
              std::vector<std::string>{});
    // A failed level pays nothing.
    EXPECT_EQ(Column(data / "settings.db", "select value from settings where key = 'Coin'"),
              std::vector<std::string>{});
}

}  // namespace
