/*
 * These tests run SqliteAnalyticsBackend against a real database file in a temporary folder and
 * read the result back through a separate connection. Records wait in memory until a flush writes
 * them as a batch; a flush comes from an explicit call, from FlushIfDue, from recording once the
 * interval has passed, or from destruction. Time comes from a ManualClock, so a test moves past
 * the one-second interval without sleeping. Since reads see just what has been written, each test
 * has to cause a flush before it expects rows.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/time/Clock.h"
#include "sdk/analytics/CrashReporter.h"
#include "sdk/analytics/SqliteAnalyticsBackend.h"
#include "support/TempFolder.h"
#include "support/RecordingLogSink.h"

namespace {

using Sdk::AnalyticsParameter;
using Sdk::SqliteAnalyticsBackend;
using Tarn::Shared::DateTime;
using Tarn::Shared::ManualClock;
using Tarn::Shared::ScopedClock;

using Row = std::vector<std::string>;

// Reads rows through a connection of its own, as a developer with sqlite3 would.
std::vector<Row> Query(const std::filesystem::path& db, const std::string& sql) {
    std::vector<Row> rows;
    sqlite3* handle = nullptr;
    // Opening read-only keeps the check from creating the file: a missing database is a test
    // failure, not a new empty one.
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it must still be closed;
        // closing a null one does nothing.
        sqlite3_close(handle);
        ADD_FAILURE() << "cannot open " << db;
        return rows;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            Row row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                // A NULL column gives a null pointer, which is turned into an empty text, so
                // callers cannot tell NULL from "". The text is copied because SQLite may reuse
                // the memory at the next step.
                const auto* text = sqlite3_column_text(stmt, i);
                row.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
            }
            rows.push_back(std::move(row));
        }
    } else {
        ADD_FAILURE() << sqlite3_errmsg(handle);
    }
    // The statement has to go before the connection, as sqlite3_close refuses to close while
    // statements are open. After a failed prepare stmt is null, which finalize accepts.
    sqlite3_finalize(stmt);
    sqlite3_close(handle);
    return rows;
}

// clock must stay declared before scopedClock, which is initialised from it. Backends are locals
// of the test bodies, so they are destroyed, and flush, while the clock and the folder still
// exist.
class SqliteAnalyticsBackendTest : public testing::Test {
protected:
    std::shared_ptr<ManualClock> clock =
        std::make_shared<ManualClock>(DateTime::Utc(2026, 3, 4, 5, 6, 7, 890));
    ScopedClock scopedClock{clock};
    TestSupport::TempFolder folder;

    // Switches collection on, so tests that use it can record at once. Two calls in one test open
    // the same database, since the folder belongs to the fixture.
    std::unique_ptr<SqliteAnalyticsBackend> Make() {
        auto backend = std::make_unique<SqliteAnalyticsBackend>(folder.Path());
        backend->SetAnalyticsCollectionEnabled(true);
        return backend;
    }
    std::vector<Row> Events() {
        // SQL promises no row order by itself; sorting by id gives the order in which events were
        // inserted.
        return Query(folder.Path() / "analytics.db",
                     "SELECT time, name, parameters FROM events ORDER BY id");
    }
};

TEST_F(SqliteAnalyticsBackendTest, EventsAreWrittenInOneBatchAboutASecondAfterTheFirst) {
    auto backend = Make();
    ASSERT_TRUE(backend->IsOpen());
    const std::vector<AnalyticsParameter> parameters = {{"LevelNumber", std::int64_t{3}},
                                                        {"SelectedCar", std::string("Volt Runner")},
                                                        {"AverageFPS", 59.5}};
    backend->LogEvent("LevelStarted", parameters);
    clock->AdvanceSeconds(0.5);
    backend->LogEvent("LevelEnded", {});
    // Half a second after the first event both records are still in memory, and the file has
    // tables but no rows.
    EXPECT_EQ(backend->PendingCount(), 2u);
    EXPECT_TRUE(Events().empty());

    clock->AdvanceSeconds(0.5);
    // The wait runs from the first event: 0.5 s and 0.5 s make 1.0 s, though the second event is
    // just 0.5 s old. Exactly one second counts as due.
    EXPECT_TRUE(backend->FlushIfDue(clock->MonotonicSeconds()));
    EXPECT_EQ(backend->PendingCount(), 0u);
    auto rows = Events();
    ASSERT_EQ(rows.size(), 2u);
    // The clock now stands one second later, so this time shows that an event is stamped when it
    // is logged, not when it is written.
    EXPECT_EQ(rows[0], (Row{"2026-03-04T05:06:07.890Z", "LevelStarted",
                            R"({"LevelNumber":3,"SelectedCar":"Volt Runner","AverageFPS":59.5})"}));
    EXPECT_EQ(rows[1][1], "LevelEnded");
    EXPECT_EQ(rows[1][2], "{}");
    EXPECT_EQ(backend->WrittenEventCount(), 2u);
}

TEST_F(SqliteAnalyticsBackendTest, NonFiniteNumbersAreStoredAsTheTextsTheLogShows) {
    // A short level's Low1FPS can be a 32-bit NaN; the adapter widens it to a double.
    const double nan = static_cast<double>(std::numeric_limits<float>::quiet_NaN());
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<AnalyticsParameter> parameters = {
        {"Low1FPS", nan}, {"Low5FPS", inf}, {"Slope", -inf}, {"AverageFPS", 0.5}};
    auto backend = Make();
    backend->LogEvent("PerformanceEvent", parameters);
    ASSERT_TRUE(backend->Flush());
    auto rows = Events();
    ASSERT_EQ(rows.size(), 1u);
    // Each non-finite value is stored as a quoted text, while 0.5 stays a number in the same
    // object.
    EXPECT_EQ(rows[0][2],
              R"({"Low1FPS":"NaN","Low5FPS":"Infinity","Slope":"-Infinity","AverageFPS":0.5})");
}

TEST_F(SqliteAnalyticsBackendTest, RecordingAfterTheIntervalFlushesWithoutAFrameCall) {
    auto backend = Make();
    backend->LogEvent("First", {});
    clock->AdvanceSeconds(1.0);
    backend->LogEvent("Second", {});
    // No flush is called here: logging "Second" finds the interval over and writes both, the new
    // event included.
    EXPECT_EQ(Events().size(), 2u);
}

TEST_F(SqliteAnalyticsBackendTest, DestructionFlushesWhatIsWaiting) {
    auto backend = Make();
    backend->LogEvent("AtQuit", {});
    backend->SetUserProperty("MinutesPlayed", "4");
    // The backend must be gone before the query, because its destructor is what writes the two
    // waiting records.
    backend.reset();
    EXPECT_EQ(Events().size(), 1u);
    EXPECT_EQ(Query(folder.Path() / "analytics.db", "SELECT name, value FROM user_properties"),
              (std::vector<Row>{{"MinutesPlayed", "4"}}));
}

TEST_F(SqliteAnalyticsBackendTest, UserPropertiesKeepOneRowWithTheLastValue) {
    auto backend = Make();
    backend->SetUserProperty("CurrentCoin", "100");
    // Two settings before one flush check replacement within a batch; the 300 after it checks
    // replacement of a row already in the table.
    backend->SetUserProperty("CurrentCoin", "250");
    backend->Flush();
    backend->SetUserProperty("CurrentCoin", "300");
    backend->SetUserProperty("GraphicsSettings", "High");
    backend->Flush();
    EXPECT_EQ(Query(folder.Path() / "analytics.db",
                    "SELECT name, value FROM user_properties ORDER BY name"),
              (std::vector<Row>{{"CurrentCoin", "300"}, {"GraphicsSettings", "High"}}));
}

// Runs of events longer than one insert statement takes, broken by property
// settings, still land whole and in the order they came.
TEST_F(SqliteAnalyticsBackendTest, ALargeMixedBatchKeepsEveryRecordInOrder) {
    auto backend = Make();
    // The settings split the events into runs of 41 (0 to 40), 5 (41 to 45), 1 (46) and 33 (47 to
    // 79), so long, short and single-event runs are all written in one flush.
    const std::size_t propertiesAfter[] = {40, 45, 46};
    std::size_t next = 0;
    for (std::size_t i = 0; i < 80; ++i) {
        const std::vector<AnalyticsParameter> parameters = {
            {"Index", static_cast<std::int64_t>(i)}};
        backend->LogEvent("Event" + std::to_string(i), parameters);
        // The bound is tested first, so the array is not read past its end once the third setting
        // has been made.
        if (next < std::size(propertiesAfter) && propertiesAfter[next] == i) {
            backend->SetUserProperty("LastIndex", std::to_string(i));
            ++next;
        }
    }
    ASSERT_TRUE(backend->Flush());
    const auto rows = Query(folder.Path() / "analytics.db",
                            "SELECT id, name, parameters FROM events ORDER BY id");
    ASSERT_EQ(rows.size(), 80u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Ids count from 1 while the loop counts from 0, so Event0 has id 1. A lost, doubled or
        // swapped record would shift the rows and fail here.
        EXPECT_EQ(rows[i], (Row{std::to_string(i + 1), "Event" + std::to_string(i),
                                "{\"Index\":" + std::to_string(i) + "}"}));
    }
    EXPECT_EQ(Query(folder.Path() / "analytics.db", "SELECT name, value FROM user_properties"),
              (std::vector<Row>{{"LastIndex", "46"}}));
    // Counts events alone: the three property settings in the batch are not added.
    EXPECT_EQ(backend->WrittenEventCount(), 80u);
}

TEST_F(SqliteAnalyticsBackendTest, TextsAreStoredVerbatimNotRunAsSql) {
    auto backend = Make();
    const std::string hostile = "x'); DROP TABLE events; --";
    const std::vector<AnalyticsParameter> parameters = {{"Feedback", hostile}};
    // The first 20 characters still hold the quote, the bracket and the semicolon that would end a
    // value list, so the name column is tried as well as the parameters.
    backend->LogEvent(hostile.substr(0, 20), parameters);
    backend->SetUserProperty("Name", "'; DELETE FROM user_properties; --");
    ASSERT_TRUE(backend->Flush());
    auto rows = Events();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][1], hostile.substr(0, 20));
    EXPECT_EQ(rows[0][2], R"({"Feedback":"x'); DROP TABLE events; --"})");
    EXPECT_EQ(Query(folder.Path() / "analytics.db", "SELECT value FROM user_properties"),
              (std::vector<Row>{{"'; DELETE FROM user_properties; --"}}));
}

TEST_F(SqliteAnalyticsBackendTest, EventsSurviveReopeningTheDatabase) {
    // The temporary backend is destroyed at the end of the statement, which writes its event and
    // closes it before the next one opens the same file.
    Make()->LogEvent("RunOne", {});
    Make()->LogEvent("RunTwo", {});
    auto rows = Events();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][1], "RunOne");
    EXPECT_EQ(rows[1][1], "RunTwo");
}

TEST_F(SqliteAnalyticsBackendTest, TheFolderAndDatabaseItMakesAreTheUsersOnly) {
    namespace fs = std::filesystem;
    // Neither "data" nor "Curbside" exists yet, so the backend has to make both levels, and the
    // parent is checked as well as the last folder.
    const auto nested = folder.Path() / "data" / "Curbside";
    SqliteAnalyticsBackend backend(nested);
    ASSERT_TRUE(backend.IsOpen());
    const auto others = fs::perms::group_all | fs::perms::others_all;
    EXPECT_EQ(fs::status(nested).permissions() & others, fs::perms::none);
    EXPECT_EQ(fs::status(folder.Path() / "data").permissions() & others, fs::perms::none);
    EXPECT_EQ(fs::status(backend.DatabasePath()).permissions() & others, fs::perms::none);
}

TEST_F(SqliteAnalyticsBackendTest, AnUnusableDataFolderKeepsRecordsWaitingAndLogsOnce) {
    TestSupport::CapturedLog log;
    // A plain file where the folder should be: nothing can be created in it.
    const auto blocked = folder.Path() / "blocked";
    // The unnamed stream closes at the end of this statement, so the file is there before the
    // backend tries to use the path as a folder.
    std::ofstream(blocked) << "not a folder";
    SqliteAnalyticsBackend::Options options;
    options.MaxPendingRecords = 3;
    SqliteAnalyticsBackend backend(blocked, options);
    backend.SetAnalyticsCollectionEnabled(true);
    EXPECT_FALSE(backend.IsOpen());
    for (int i = 0; i < 5; ++i)
        backend.LogEvent("E" + std::to_string(i), {});
    EXPECT_FALSE(backend.Flush());
    EXPECT_FALSE(backend.Flush());
    // Five events against a limit of three: E0 to E2 fill the queue, then E3 and E4 each push out
    // the oldest, leaving 3 waiting and 2 dropped. Failed flushes take nothing from the queue.
    EXPECT_EQ(backend.PendingCount(), 3u);
    EXPECT_EQ(backend.DroppedPendingCount(), 2u);
    // One line each for the open failure, the first drop and the write
    // failure: retries and further records add none.
    EXPECT_EQ(log.Sink->Count(Tarn::Shared::LogSeverity::Error), 3u);
    EXPECT_EQ(log.Sink->Count("dropping the oldest"), 1u);
}

TEST_F(SqliteAnalyticsBackendTest, AFullDatabaseNamesTheFailedWriteAndKeepsTheRecordsWaiting) {
    TestSupport::CapturedLog log;
    SqliteAnalyticsBackend::Options options;
    options.MaxDatabasePages = 8;  // a few pages past the empty tables: a full disk
    SqliteAnalyticsBackend backend(folder.Path(), options);
    backend.SetAnalyticsCollectionEnabled(true);
    ASSERT_TRUE(backend.IsOpen());
    const std::vector<AnalyticsParameter> parameters = {{"Feedback", std::string(100, 'x')}};
    // The texts alone come to 200 x 100 = 20,000 characters, which is more than the space left in
    // the database.
    for (int i = 0; i < 200; ++i)
        backend.LogEvent("Filler", parameters);
    EXPECT_FALSE(backend.Flush());
    EXPECT_FALSE(backend.Flush());
    EXPECT_EQ(backend.PendingCount(), 200u);
    EXPECT_EQ(backend.WrittenEventCount(), 0u);
    // The batch is written whole or not at all. If some rows had stayed while their records still
    // waited, a later flush would store them twice.
    EXPECT_TRUE(Events().empty());
    ASSERT_EQ(log.Sink->Count(Tarn::Shared::LogSeverity::Error), 1u);
    const std::string line = log.Lines().at(0).Text;
    EXPECT_NE(line.find("cannot write"), std::string::npos) << line;
    EXPECT_NE(line.find("database or disk is full"), std::string::npos) << line;
    EXPECT_NE(line.find("200 records wait"), std::string::npos) << line;
}

TEST_F(SqliteAnalyticsBackendTest, FatalCrashReportingInstallsTheCrashReporterForItsFolder) {
    {
        auto backend = Make();
        backend->SetCrashCollectionEnabled(true);
        // The crash collection switch alone installs nothing; the handler goes in when the second
        // switch joins it.
        EXPECT_FALSE(Sdk::CrashReporter::IsEnabled());
        backend->SetReportUncaughtExceptionsAsFatal(true);
        EXPECT_TRUE(Sdk::CrashReporter::IsEnabled());
        EXPECT_EQ(Sdk::CrashReporter::Folder(), folder.Path());
    }
    // Leaving the block destroys the backend, which has to take its handler out again, or it would
    // stay in the process for later tests.
    EXPECT_FALSE(Sdk::CrashReporter::IsEnabled());
}

}  // namespace
