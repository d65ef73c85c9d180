// The settings store while another process holds a write lock on its
// database: flushes fail at once instead of waiting, are retried with a
// growing delay and reported once; only the flush at exit waits, for a
// bounded time, and then names what is lost.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/settings/SqliteSettingsStore.h"
#include "support/HeldByChild.h"
#include "support/RecordingLogSink.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using Engine::SqliteSettingsStore;
using Tarn::Shared::LogSeverity;

// Runs in the child: opens the database and keeps a write transaction open.
bool HoldWriteLock(const fs::path& database) {
    sqlite3* db = nullptr;
    return sqlite3_open(database.c_str(), &db) == SQLITE_OK &&
           sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
}

class SqliteSettingsStoreLocked : public ::testing::Test {
protected:
    void SetUp() override {
        SqliteSettingsStore store(_folder.Path());
        store.SetInt("Level", 2);
        store.SetString("Name", "Driver");
        ASSERT_TRUE(store.Flush());
    }

    // A store whose pauses are counted (and may run `onPause`) instead of slept.
    std::unique_ptr<SqliteSettingsStore> Open() {
        SqliteSettingsStore::Options options;
        options.Pause = [this](std::chrono::milliseconds) {
            if (OnPause) {
                OnPause();
            }
        };
        return std::make_unique<SqliteSettingsStore>(_folder.Path(), options);
    }
    fs::path DbPath() const { return _folder.Path() / SqliteSettingsStore::FileName; }
    std::unique_ptr<TestSupport::HeldByChild> LockInChild() {
        auto child =
            std::make_unique<TestSupport::HeldByChild>([this] { return HoldWriteLock(DbPath()); });
        EXPECT_TRUE(child->Taken());
        return child;
    }

    TestSupport::TempFolder _folder;
    std::function<void()> OnPause;
};

TEST_F(SqliteSettingsStoreLocked, FlushesFailWithoutWaitingAndAreRetriedWithAGrowingDelay) {
    auto child = LockInChild();
    TestSupport::CapturedLog log;
    auto store = Open();
    EXPECT_EQ(store->GetInt("Level", 0), 2);  // reading is not held up by a writer
    store->SetInt("DesireLevel", 3);

    EXPECT_FALSE(store->Flush());
    EXPECT_TRUE(store->HasUnsavedChanges());
    EXPECT_EQ(store->BusyPauses(), 0) << "a flush on the main loop never waits";
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Severity, LogSeverity::Error);
    EXPECT_NE(log.Lines()[0].Text.find(DbPath().string()), std::string::npos);

    // Due after one second, then after 2, 4, 8, 16, 16 ... seconds.
    struct Tick {
        double Now;
        int FailedFlushes;
    };
    const Tick ticks[] = {{100.0, 1},  {100.9, 1},  {101.0, 2},  {102.9, 2}, {103.0, 3},
                          {106.9, 3},  {107.0, 4},  {114.9, 4},  {115.0, 5}, {130.9, 5},
                          {131.0, 6},  {146.9, 6},  {147.0, 7}};
    for (const Tick& tick : ticks) {
        EXPECT_FALSE(store->FlushIfDue(tick.Now));
        EXPECT_EQ(store->FailedFlushes(), tick.FailedFlushes) << "at " << tick.Now;
    }
    EXPECT_EQ(store->BusyPauses(), 0);
    EXPECT_EQ(log.Lines().size(), 1u) << "later failures add no line";

    child->Release();
    EXPECT_FALSE(store->FlushIfDue(162.9));
    EXPECT_TRUE(store->FlushIfDue(163.0));
    EXPECT_FALSE(store->HasUnsavedChanges());
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[1].Severity, LogSeverity::Information);
    EXPECT_NE(log.Lines()[1].Text.find("after 7 failed attempt(s)"), std::string::npos)
        << log.Lines()[1].Text;

    // Back to the ordinary pacing.
    store->SetInt("DesireLevel", 4);
    EXPECT_FALSE(store->FlushIfDue(200.0));
    EXPECT_TRUE(store->FlushIfDue(201.0));
    store.reset();
    EXPECT_EQ(SqliteSettingsStore(_folder.Path()).GetInt("DesireLevel", 0), 4);
}

TEST_F(SqliteSettingsStoreLocked, TheExitFlushWaitsABoundedTimeThenNamesWhatIsLost) {
    auto child = LockInChild();
    TestSupport::CapturedLog log;
    auto store = Open();
    store->SetInt("DesireLevel", 3);
    store->SetString("Name", "Racer");
    store->DeleteKey("Level");

    EXPECT_FALSE(store->FlushAtExit(1.5));
    EXPECT_EQ(store->BusyPauses(), 1500 / SqliteSettingsStore::BusyPauseMilliseconds);
    ASSERT_FALSE(log.Lines().empty());
    const auto& last = log.Lines().back();
    EXPECT_EQ(last.Severity, LogSeverity::Error);
    for (const char* part : {"DesireLevel", "Name", "Level (deleted)", "before exit"}) {
        EXPECT_NE(last.Text.find(part), std::string::npos) << part << " in " << last.Text;
    }
    const auto lines = log.Lines().size();
    store.reset();  // closing tries once more, without another line
    EXPECT_EQ(log.Lines().size(), lines);

    child->Release();
    SqliteSettingsStore reread(_folder.Path());
    EXPECT_EQ(reread.GetInt("Level", 0), 2);  // the file is as it was
    EXPECT_FALSE(reread.HasKey("DesireLevel"));
}

TEST_F(SqliteSettingsStoreLocked, TheExitFlushSavesOnceTheOtherProcessLetsGo) {
    auto child = LockInChild();
    OnPause = [&] { child->Release(); };
    TestSupport::CapturedLog log;
    auto store = Open();
    store->SetInt("DesireLevel", 3);
    EXPECT_TRUE(store->FlushAtExit(1.5));
    EXPECT_EQ(store->BusyPauses(), 1);
    EXPECT_TRUE(log.Lines().empty());
    store.reset();
    EXPECT_EQ(SqliteSettingsStore(_folder.Path()).GetInt("DesireLevel", 0), 3);
}

// The engine flushes during frames without waiting and waits only once, at
// shutdown.
TEST_F(SqliteSettingsStoreLocked, TheEngineWaitsOnlyAtShutdown) {
    auto child = LockInChild();
    TestSupport::CapturedLog log;
    std::shared_ptr<SqliteSettingsStore> store = Open();
    {
        TestSupport::TestWorld::Options options;
        options.Engine.Settings = store;
        options.Engine.InstallLogSink = false;
        TestSupport::TestWorld world(options);
        store->SetInt("DesireLevel", 3);
        world.PumpSeconds(40);
        world.SetFocus(false);
        EXPECT_GE(store->FailedFlushes(), 5);
        EXPECT_EQ(store->BusyPauses(), 0);
        world.Quit();
        EXPECT_EQ(store->BusyPauses(), 0) << "the quit flush does not wait either";
    }
    EXPECT_EQ(store->BusyPauses(),
              static_cast<int>(Engine::ISettingsStore::ExitWaitSeconds * 1000) /
                  SqliteSettingsStore::BusyPauseMilliseconds);
    EXPECT_EQ(log.Sink->Count(LogSeverity::Error), 2u) << "the first failure and the loss";
    EXPECT_EQ(log.Sink->Count("DesireLevel"), 1u);
}

}  // namespace
