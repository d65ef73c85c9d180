/*
 * Plays a whole level in a separate run of the game and checks its outcome from outside. The test
 * edits a copy of the content, lets the autopilot drive, then reads the LevelEnded event the run
 * left in its analytics database. The run must have ended before the database is read.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "config/GameContent.h"
#include "game/GameProgram.h"
#include "game/PropModel.h"

namespace {

namespace fs = std::filesystem;
using GameProgram::TempFolder;

// The parameters of the first event of this name in analytics.db.
nlohmann::json EventParameters(const fs::path& database, const std::string& name) {
    // The result stays a null JSON value when the file, the query or the row is missing, which the
    // caller's is_object check catches.
    sqlite3* db = nullptr;
    nlohmann::json found;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        const std::string sql = "select parameters from events where name = ?1 order by id limit 1";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(statement, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(statement) == SQLITE_ROW)
                found = nlohmann::json::parse(
                    reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
        // The statement must go before the connection, since sqlite3_close refuses to close while
        // one is open. Finalizing a null statement does nothing.
        sqlite3_finalize(statement);
    }
    // Closed even after a failed open, because SQLite usually hands out a handle then too.
    sqlite3_close(db);
    return found;
}

// The first level with props put on its reference route: the autopilot
// drives through them on its way into the zone.
TEST(GameProps, TheAutopilotKnocksOverThePropsOnItsWayAndPicksUpTheCoin) {
    TempFolder folder;
    // The level file is rewritten below, so the run gets its own copy of the content.
    fs::copy(GameContent::DefaultContentDir(), folder / "content", fs::copy_options::recursive);
    const fs::path levelFile = folder / "content" / "levels" / "level-01.json";
    nlohmann::json level = nlohmann::json::parse(GameProgram::ReadAll(levelFile));
    level["Props"] = nlohmann::json::array({
        {{"Kind", "Cone"}, {"Position", {0, 10}}, {"Yaw", 0}},
        {{"Kind", "Coin"}, {"Position", {0, 4}}, {"Yaw", 0}},
        {{"Kind", "Box"}, {"Position", {0, -2}}, {"Yaw", 0}},
    });
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // game starts.
    std::ofstream(levelFile) << level.dump(2);

    const fs::path data = folder / "data";
    auto run =
        GameProgram::Run({"--headless", "--level", "1", "--autopilot", "--seed", "5", "--data-dir",
                          data.string(), "--content", (folder / "content").string()},
                         folder.Path());
    ASSERT_EQ(run.ExitCode, 0) << run.Output << run.Errors;
    EXPECT_NE(run.Output.find("level 1: complete"), std::string::npos) << run.Output;
    const nlohmann::json ended = EventParameters(data / "analytics.db", "LevelEnded");
    ASSERT_TRUE(ended.is_object()) << "no LevelEnded event";
    // The default of -1 tells a missing key from a real zero. The coin is not counted here: cone
    // and box make 2.
    EXPECT_EQ(ended.value("DestructiblesHit", -1), 2) << ended.dump();
    EXPECT_EQ(ended.value("MayhemScore", -1), PropModel::ConeMayhem + PropModel::BoxMayhem)
        << "a cone and a box: " << ended.dump();
    EXPECT_EQ(ended.value("ExtraCash", -1), PropModel::CoinCash) << "one coin: " << ended.dump();
}

}  // namespace
