// The lock on the data folder: a second process that keeps its settings in
// the same folder is refused; the lock goes with the process that held it,
// however it ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/app/DataFolderLock.h"
#include "engine/loop/HeadlessBackend.h"
#include "engine/loop/Runtime.h"
#include "support/HeldByChild.h"
#include "support/RecordingLogSink.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Engine::DataFolderInUseError;
using Engine::DataFolderLock;

std::unique_ptr<TestSupport::HeldByChild> LockInChild(const fs::path& folder) {
    auto child = std::make_unique<TestSupport::HeldByChild>([folder] {
        // Kept until the child exits; a leaked lock dies with the process.
        return (new DataFolderLock(folder, "Curbside"))->Held();
    });
    EXPECT_TRUE(child->Taken());
    return child;
}

TEST(DataFolderLock, ASecondProcessIsRefusedUntilTheFirstEnds) {
    TestSupport::TempFolder folder;
    for (const bool killed : {false, true}) {
        auto child = LockInChild(folder.Path());
        try {
            DataFolderLock second(folder.Path(), "Curbside");
            ADD_FAILURE() << "the second lock was granted";
        } catch (const DataFolderInUseError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Curbside is already running with data folder " + folder.Path().string());
            EXPECT_EQ(e.Folder(), folder.Path());
        }
        // However the first process ends (a kill cleans nothing up), the
        // lock goes with it.
        if (killed) {
            child->Kill();
        } else {
            child->Release();
        }
        DataFolderLock after(folder.Path(), "Curbside");
        EXPECT_TRUE(after.Held());
    }
}

TEST(DataFolderLock, AFolderWithoutALockFileIsUsedWithAWarning) {
    TestSupport::TempFolder folder;
    TestSupport::CapturedLog log;
    DataFolderLock lock(folder.Path() / "missing", "Curbside");
    EXPECT_FALSE(lock.Held());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Severity, Tarn::Shared::LogSeverity::Warning);
}

std::unique_ptr<Engine::Runtime> StartEngine(const fs::path& folder, bool persist) {
    Engine::EngineOptions options;
    options.DataFolder = folder;
    options.PersistSettings = persist;
    options.WriteLogFile = true;
    options.RandomSeed = 1;
    auto clock = std::make_shared<Tarn::Shared::ManualClock>(Tarn::Shared::DateTime::Utc(2026, 1, 1));
    return std::make_unique<Engine::Runtime>(
        std::make_unique<Engine::HeadlessBackend>(clock, 1.0 / 60.0), options);
}

// The engine takes the lock where it sets up the data folder for persisted
// settings, before it writes anything there.
TEST(DataFolderLock, TheEngineRefusesToStartOnAFolderInUse) {
    TestSupport::TempFolder folder;
    auto child = LockInChild(folder.Path());
    EXPECT_THROW(StartEngine(folder.Path(), true), DataFolderInUseError);
    EXPECT_FALSE(fs::exists(folder.Path() / "settings.db"));
    EXPECT_FALSE(fs::exists(folder.Path() / "Player.log"));
    // Runs that keep their settings in memory take no lock.
    EXPECT_NO_THROW(StartEngine(folder.Path(), false));

    child->Release();
    auto engine = StartEngine(folder.Path(), true);  // the refused start left nothing behind
    TestSupport::HeldByChild other([&folder] {
        try {
            DataFolderLock lock(folder.Path(), "Curbside");
            return false;
        } catch (const DataFolderInUseError&) {
            return true;
        }
    });
    EXPECT_TRUE(other.Taken()) << "the running engine holds the folder against other processes";
}

TEST(DataFolderLock, InMemoryRunsMakeNoLockFile) {
    TestSupport::TempFolder folder;
    StartEngine(folder.Path(), false);
    EXPECT_FALSE(fs::exists(folder.Path() / DataFolderLock::FileName));
}

}  // namespace
