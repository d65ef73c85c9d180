// Traffic in the real game: a run of the program with a level whose parked
// car stands in the way, then its summary line and analytics read back.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "config/GameContent.h"
#include "game/GameProgram.h"

namespace {

using GameProgram::TempFolder;
namespace fs = std::filesystem;

// The parameters of the first event of that name in analytics.db.
nlohmann::json FirstEvent(const fs::path& database, const std::string& name) {
    sqlite3* db = nullptr;
    nlohmann::json found;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        const char* sql = "select parameters from events where name = ? order by id limit 1";
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(statement, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(statement) == SQLITE_ROW)
                found = nlohmann::json::parse(
                    reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return found;
}

// Level 1 with a parked car a little off its straight route: the autopilot
// scrapes along it on its way into the zone. A parked car is traffic, so the
// run reports the crash, in its summary line and in LevelEnded; the line's
// props, mayhem and cash are those LevelEnded reports.
TEST(TrafficCarRun, ScrapingAParkedCarCountsAsACrash) {
    TempFolder folder;
    const fs::path content = folder / "content";
    fs::copy(GameContent::DefaultContentDir(), content, fs::copy_options::recursive);
    const fs::path levelFile = content / "levels" / "level-01.json";
    nlohmann::json level = nlohmann::json::parse(GameProgram::ReadAll(levelFile));
    level["ParkedCars"] = nlohmann::json::parse(
        R"([{"Position": [1.5, 2], "Yaw": 0, "Color": "#c0392b"}])");
    std::ofstream(levelFile) << level.dump();

    const fs::path data = folder / "data";
    auto run = GameProgram::Run({"--headless", "--autopilot", "--seed", "7", "--level", "1",
                                 "--no-ads", "--time-limit", "60", "--content", content.string(),
                                 "--data-dir", data.string()},
                                folder.Path());
    EXPECT_EQ(run.Signal, 0) << run.Errors;
    EXPECT_EQ(run.ExitCode, 0) << run.Output << run.Errors;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.Output, m,
                                  std::regex(R"(level 1: complete in [0-9.]+ s, crashes (\d+))")))
        << run.Output;
    const int crashes = std::stoi(m[1]);
    EXPECT_GE(crashes, 1) << run.Output;
    std::smatch figures;
    ASSERT_TRUE(std::regex_search(
        run.Output, figures,
        std::regex(R"(, props knocked over (\d+), mayhem (\d+), cash (\d+), seed 7)")))
        << run.Output;

    const auto ended = FirstEvent(data / "analytics.db", "LevelEnded");
    ASSERT_TRUE(ended.is_object()) << "no LevelEnded in analytics.db";
    EXPECT_EQ(ended["TimesCarCrashed"], crashes);
    EXPECT_EQ(ended["Victory"], 1);
    // The summary's props, mayhem and cash are the level's own figures.
    EXPECT_EQ(ended["DestructiblesHit"], std::stoi(figures[1]));
    EXPECT_EQ(ended["MayhemScore"], std::stoi(figures[2]));
    EXPECT_EQ(ended["ExtraCash"], std::stoi(figures[3]));
}

}  // namespace
