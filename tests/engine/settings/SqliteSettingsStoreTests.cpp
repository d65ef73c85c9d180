// Persistence of the SQLite settings store: what survives a reopen, what the
// files look like on disk, and how damaged databases are handled.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/settings/SqliteSettingsStore.h"
#include "support/TempFolder.h"
#include "support/RecordingLogSink.h"

namespace {

namespace fs = std::filesystem;
using Engine::SqliteSettingsStore;

class SqliteSettingsStoreTest : public ::testing::Test {
protected:
    std::unique_ptr<SqliteSettingsStore> Open() {
        return std::make_unique<SqliteSettingsStore>(_folder.Path());
    }
    fs::path DbPath() const { return _folder.Path() / SqliteSettingsStore::FileName; }
    // Files in the data folder whose name starts with the database's name and
    // carries the moved-aside suffix.
    std::vector<fs::path> MovedAside() const {
        std::vector<fs::path> result;
        for (const auto& entry : fs::directory_iterator(_folder.Path())) {
            if (entry.path().filename().string().rfind("settings.db.corrupt-", 0) == 0) {
                result.push_back(entry.path());
            }
        }
        return result;
    }

    TestSupport::TempFolder _folder;
};

TEST_F(SqliteSettingsStoreTest, FlushedValuesSurviveAReopen) {
    const std::string unicode = std::string("\xe2\x82\xac \xf0\x9f\x9a\x97 ") + '\0' + " end";
    {
        auto store = Open();
        store->SetInt("Coin", std::numeric_limits<std::int32_t>::max());
        store->SetInt("Level", std::numeric_limits<std::int32_t>::min());
        store->SetFloat("Revenue", 0.1f);
        store->SetFloat("Huge", std::numeric_limits<float>::infinity());
        store->SetFloat("Broken", std::nanf(""));
        store->SetString("Name", unicode);
        store->SetString("Empty", "");
        ASSERT_TRUE(store->Flush());
    }
    auto store = Open();
    EXPECT_EQ(store->GetInt("Coin", 0), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(store->GetInt("Level", 0), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store->GetFloat("Revenue", 0), 0.1f);
    EXPECT_EQ(store->GetFloat("Huge", 0), std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(store->GetFloat("Broken", 0)));
    EXPECT_EQ(store->GetString("Name", "x"), unicode);
    EXPECT_TRUE(store->HasKey("Empty"));
    EXPECT_EQ(store->GetString("Empty", "x"), "");
}

TEST_F(SqliteSettingsStoreTest, TextThatLooksLikeSqlIsStoredVerbatim) {
    const std::vector<std::string> texts = {
        "'); DROP TABLE settings; --", "\" OR 1=1 --", "a'b\"c", "%_*?", "?1", ";"};
    {
        auto store = Open();
        for (const auto& text : texts) {
            store->SetString(text, text);
        }
        store->SetInt("Marker", 1);
        ASSERT_TRUE(store->Flush());
        for (const auto& text : texts) {
            store->DeleteKey(text);
        }
        store->SetString(texts[0], "kept");
        ASSERT_TRUE(store->Flush());
    }
    auto store = Open();
    EXPECT_EQ(store->GetInt("Marker", 0), 1);
    EXPECT_EQ(store->GetString(texts[0], ""), "kept");
    for (std::size_t i = 1; i < texts.size(); ++i) {
        EXPECT_FALSE(store->HasKey(texts[i])) << texts[i];
    }
}

TEST_F(SqliteSettingsStoreTest, UnflushedChangesAreNotWrittenUntilFlushOrClose) {
    auto store = Open();
    store->SetInt("Saved", 1);
    ASSERT_TRUE(store->Flush());
    store->SetInt("Pending", 2);
    {
        // A second reader sees only what was flushed.
        SqliteSettingsStore reader(_folder.Path());
        EXPECT_EQ(reader.GetInt("Saved", 0), 1);
        EXPECT_FALSE(reader.HasKey("Pending"));
    }
    store.reset();  // closing flushes what is pending
    EXPECT_EQ(Open()->GetInt("Pending", 0), 2);
}

TEST_F(SqliteSettingsStoreTest, DeletesAndDeleteAllPersist) {
    {
        auto store = Open();
        store->SetInt("A", 1);
        store->SetInt("B", 2);
        store->SetInt("C", 3);
        ASSERT_TRUE(store->Flush());
        store->DeleteKey("A");
        ASSERT_TRUE(store->Flush());
    }
    {
        auto store = Open();
        EXPECT_FALSE(store->HasKey("A"));
        EXPECT_EQ(store->GetInt("B", 0), 2);
        store->DeleteAll();
        store->SetInt("D", 4);  // written after the clear, so it stays
        ASSERT_TRUE(store->Flush());
    }
    auto store = Open();
    EXPECT_FALSE(store->HasKey("B"));
    EXPECT_FALSE(store->HasKey("C"));
    EXPECT_EQ(store->GetInt("D", 0), 4);
}

TEST_F(SqliteSettingsStoreTest, FolderAndFilesAreUserOnly) {
    const fs::path nested = _folder.Path() / "share" / "Curbside";
    {
        SqliteSettingsStore store(nested);
        store.SetInt("A", 1);
        ASSERT_TRUE(store.Flush());
        // The journal exists while the store is open.
        for (const char* name : {"settings.db", "settings.db-wal", "settings.db-shm"}) {
            struct stat st {};
            ASSERT_EQ(::stat((nested / name).c_str(), &st), 0) << name;
            EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
        }
    }
    for (const fs::path& folder : {nested, nested.parent_path()}) {
        struct stat st {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
}

// Damaged databases: each case writes bytes over or into settings.db before
// the store opens it.
struct DamageCase {
    std::string Name;
    // Damages the file at the path (an existing, flushed database).
    void (*Damage)(const fs::path&);
};

void WriteGarbage(const fs::path& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (int i = 0; i < 4096; ++i) {
        out.put(static_cast<char>((i * 7919) % 251));
    }
}

void TruncateHeader(const fs::path& path) {
    fs::resize_file(path, 50);
}

void ScrambleTablePage(const fs::path& path) {
    // Page 2 holds the settings table; overwrite its contents but keep the
    // file header intact so that SQLite accepts the file at first.
    std::fstream io(path, std::ios::binary | std::ios::in | std::ios::out);
    io.seekp(4096);
    for (int i = 0; i < 4096; ++i) {
        io.put(static_cast<char>(0xA5 ^ i));
    }
}

void WrongTable(const fs::path& path) {
    // A valid SQLite file whose settings table has the wrong shape.
    fs::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE settings (other INTEGER)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

class SqliteSettingsStoreDamage : public SqliteSettingsStoreTest,
                                  public ::testing::WithParamInterface<DamageCase> {};

TEST_P(SqliteSettingsStoreDamage, IsReportedOnceMovedAsideAndReplaced) {
    {
        auto store = Open();
        for (int i = 0; i < 200; ++i) {  // enough rows to use more than one page
            store->SetString("Key" + std::to_string(i), std::string(40, 'x'));
        }
        ASSERT_TRUE(store->Flush());
    }
    ASSERT_FALSE(fs::exists(_folder.Path() / "settings.db-wal"));  // checkpointed on close
    GetParam().Damage(DbPath());
    const auto damagedSize = fs::file_size(DbPath());

    TestSupport::CapturedLog log;
    auto store = Open();
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Severity, Tarn::Shared::LogSeverity::Error);
    EXPECT_NE(log.Lines()[0].Text.find(DbPath().string()), std::string::npos)
        << log.Lines()[0].Text;

    const auto moved = MovedAside();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(fs::file_size(moved[0]), damagedSize);  // kept as it was, for inspection

    EXPECT_TRUE(store->IsPersistent());
    EXPECT_FALSE(store->HasKey("Key0"));
    store->SetInt("Fresh", 1);
    ASSERT_TRUE(store->Flush());
    store.reset();
    EXPECT_EQ(Open()->GetInt("Fresh", 0), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, SqliteSettingsStoreDamage,
                         ::testing::Values(DamageCase{"Garbage", WriteGarbage},
                                           DamageCase{"TruncatedHeader", TruncateHeader},
                                           DamageCase{"ScrambledTablePage", ScrambleTablePage},
                                           DamageCase{"WrongTable", WrongTable}),
                         [](const auto& info) { return info.param.Name; });

TEST_F(SqliteSettingsStoreTest, ASecondDamagedFileInOneSecondGetsItsOwnName) {
    for (int round = 0; round < 2; ++round) {
        WriteGarbage(DbPath());
        TestSupport::CapturedLog log;
        auto store = Open();
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    EXPECT_EQ(MovedAside().size(), 2u);
}

// A file SQLite cannot open without finding it damaged (here a folder in its
// place; in play a permission or disk error) may be fine on the next run: it
// stays where it is and this run keeps its settings in memory.
TEST_F(SqliteSettingsStoreTest, AFileThatCannotBeOpenedButIsNotDamagedIsLeftInPlace) {
    fs::create_directories(DbPath() / "inside");
    TestSupport::CapturedLog log;
    auto store = Open();
    EXPECT_FALSE(store->IsPersistent());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Severity, Tarn::Shared::LogSeverity::Error);
    EXPECT_NE(log.Lines()[0].Text.find(DbPath().string()), std::string::npos)
        << log.Lines()[0].Text;
    EXPECT_TRUE(MovedAside().empty());
    EXPECT_TRUE(fs::exists(DbPath() / "inside"));
    store->SetInt("A", 5);
    EXPECT_EQ(store->GetInt("A", 0), 5);
    EXPECT_FALSE(store->Flush());
    EXPECT_TRUE(store->HasUnsavedChanges());
}

TEST_F(SqliteSettingsStoreTest, RowsThatDoNotHoldTheirKindAreSkippedWithAWarning) {
    {
        auto store = Open();
        store->SetInt("Good", 1);
        ASSERT_TRUE(store->Flush());
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO settings VALUES ('TextAsInt', 1, 'abc');"
                           "INSERT INTO settings VALUES ('TooBig', 1, 9999999999);"
                           "INSERT INTO settings VALUES ('NoKind', 9, 1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    TestSupport::CapturedLog log;
    auto store = Open();
    EXPECT_EQ(store->GetInt("Good", 0), 1);
    EXPECT_FALSE(store->HasKey("TextAsInt"));
    EXPECT_FALSE(store->HasKey("TooBig"));
    EXPECT_FALSE(store->HasKey("NoKind"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Severity, Tarn::Shared::LogSeverity::Warning);
    EXPECT_NE(log.Lines()[0].Text.find("3"), std::string::npos);
    EXPECT_TRUE(MovedAside().empty());
}

// A folder where no database can be made: the store works in memory, says so
// once, and saves as soon as the folder can be used.
TEST_F(SqliteSettingsStoreTest, AnUnusableFolderKeepsValuesInMemoryUntilItCanBeUsed) {
    const fs::path blocker = _folder.Path() / "file";
    std::ofstream(blocker) << "not a folder";
    TestSupport::CapturedLog log;
    SqliteSettingsStore store(blocker);
    EXPECT_FALSE(store.IsPersistent());
    store.SetInt("A", 5);
    EXPECT_EQ(store.GetInt("A", 0), 5);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].Text.find((blocker / "settings.db").string()), std::string::npos);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(store.Flush());
    }
    EXPECT_TRUE(store.HasUnsavedChanges());  // nothing is thrown away
    EXPECT_EQ(log.Lines().size(), 1u) << "failed flushes add no line";

    fs::remove(blocker);
    EXPECT_TRUE(store.Flush());
    EXPECT_TRUE(store.IsPersistent());
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_NE(log.Lines()[1].Text.find("after 3 failed attempt(s)"), std::string::npos);
    EXPECT_EQ(SqliteSettingsStore(_folder.Path() / "file").GetInt("A", 0), 5);
}

// A database that can be read but not written (a read-only folder or file, a
// full disk): the store is made to open it read-only, as root cannot make a
// folder refuse its writes.
class SqliteSettingsStoreReadOnly : public SqliteSettingsStoreTest {
protected:
    std::unique_ptr<SqliteSettingsStore> OpenRefusingWrites() {
        SqliteSettingsStore::Options options;
        options.RefuseWrites = [this] { return _refuseWrites; };
        return std::make_unique<SqliteSettingsStore>(_folder.Path(), options);
    }
    // The value as the file holds it, read without the store.
    std::optional<int> StoredInt(const std::string& key) const {
        sqlite3* db = nullptr;
        std::optional<int> result;
        if (sqlite3_open_v2(DbPath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &stmt, nullptr);
            sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(stmt) == SQLITE_ROW) {
                result = sqlite3_column_int(stmt, 0);
            }
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
        return result;
    }

    bool _refuseWrites = true;
};

TEST_F(SqliteSettingsStoreReadOnly, ValuesAreReadAndChangesKeptUntilItCanBeWritten) {
    {
        auto store = Open();
        store->SetInt("Level", 5);
        store->SetString("Name", "Driver");
        ASSERT_TRUE(store->Flush());
    }
    TestSupport::CapturedLog log;
    auto store = OpenRefusingWrites();
    EXPECT_TRUE(store->IsReadOnly());
    EXPECT_EQ(store->GetInt("Level", 0), 5) << "the player's progress is read";
    EXPECT_EQ(store->GetString("Name", ""), "Driver");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Severity, Tarn::Shared::LogSeverity::Error);
    EXPECT_NE(log.Lines()[0].Text.find(DbPath().string()), std::string::npos);
    EXPECT_NE(log.Lines()[0].Text.find("read 2 value(s)"), std::string::npos)
        << log.Lines()[0].Text;

    store->SetInt("Level", 6);
    EXPECT_EQ(store->GetInt("Level", 0), 6);
    EXPECT_FALSE(store->Flush());
    EXPECT_FALSE(store->FlushIfDue(10.0));
    EXPECT_FALSE(store->FlushIfDue(11.0));
    EXPECT_TRUE(store->HasUnsavedChanges());
    EXPECT_EQ(StoredInt("Level"), 5);
    EXPECT_EQ(log.Lines().size(), 1u) << "said once";

    _refuseWrites = false;  // the folder is writable again
    EXPECT_TRUE(store->FlushIfDue(13.0));
    EXPECT_FALSE(store->IsReadOnly());
    EXPECT_EQ(StoredInt("Level"), 6);
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[1].Severity, Tarn::Shared::LogSeverity::Information);
    store.reset();
    auto reread = Open();
    EXPECT_EQ(reread->GetInt("Level", 0), 6);
    EXPECT_EQ(reread->GetString("Name", ""), "Driver");
}

TEST_F(SqliteSettingsStoreReadOnly, AtExitTheUnsavedChangesAreNamed) {
    { ASSERT_TRUE(Open()->Flush()); }
    TestSupport::CapturedLog log;
    auto store = OpenRefusingWrites();
    store->SetInt("DesireLevel", 3);
    EXPECT_FALSE(store->FlushAtExit(1.5));
    EXPECT_EQ(store->BusyPauses(), 0) << "a read-only file is not waited for";
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_NE(log.Lines()[1].Text.find("these changes are lost: DesireLevel"), std::string::npos)
        << log.Lines()[1].Text;
}

// No database yet and none can be made: the store starts empty and creates
// the database once it can.
TEST_F(SqliteSettingsStoreReadOnly, AMissingDatabaseIsCreatedOnceWritesAreAllowed) {
    TestSupport::CapturedLog log;
    auto store = OpenRefusingWrites();
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_FALSE(fs::exists(DbPath()));
    store->SetInt("Level", 1);
    EXPECT_FALSE(store->Flush());
    _refuseWrites = false;
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(StoredInt("Level"), 1);
    EXPECT_EQ(log.Lines().size(), 2u);
}

// A damaged file that cannot be written either is neither moved aside nor
// written over, whatever comes later: it may be repaired by hand.
TEST_F(SqliteSettingsStoreReadOnly, ADamagedFileIsLeftAlone) {
    WriteGarbage(DbPath());
    const auto size = fs::file_size(DbPath());
    TestSupport::CapturedLog log;
    auto store = OpenRefusingWrites();
    EXPECT_FALSE(store->IsReadOnly());
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_TRUE(MovedAside().empty());
    store->SetInt("Level", 1);
    _refuseWrites = false;
    EXPECT_FALSE(store->Flush());
    store.reset();
    EXPECT_EQ(fs::file_size(DbPath()), size);
    EXPECT_TRUE(MovedAside().empty());
    EXPECT_EQ(log.Lines().size(), 2u) << "the open and the loss at exit";
}

}  // namespace
