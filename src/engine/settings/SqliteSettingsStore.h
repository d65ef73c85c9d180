#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/settings/SettingsStoreBase.h"

struct sqlite3;

namespace Engine {

// The settings store the game runs on: every value in memory, persisted to
// "settings.db" in the data folder. A flush writes all changes since the last
// flush in one transaction (WAL journal, synced on commit), so a crash or a
// kill at any moment leaves the database as it was after some complete flush.
//
// A flush never waits for another process that holds the database: it fails
// at once, the changes stay pending and the engine tries again later. Only the
// last flush before exit (FlushAtExit) waits, for a bounded time.
//
// A database that cannot be opened or read is reported with one error line
// naming the file, moved aside with a timestamp suffix and replaced by a fresh
// one. A database that can be read but not written (a read-only folder, a
// full disk) is read all the same: the game plays with its values, changes
// are kept in memory and each flush tries the writable open again. A folder
// where no database can be made works the same way, from empty. A file that
// exists but cannot be read at all is left as it is and never written.
//
// Failures are reported once: the first failed flush, then one line when a
// flush succeeds again or, at exit, one line naming the changes that are lost.
class SqliteSettingsStore final : public SettingsStoreBase {
public:
    static constexpr const char* FileName = "settings.db";
    // How long opening the database at start waits for another process.
    static constexpr int OpenWaitMilliseconds = 1500;
    // The pause between two tries while another process holds the database.
    static constexpr int BusyPauseMilliseconds = 20;

    struct Options {
        // Pauses between two tries while another process holds the database;
        // empty: the thread sleeps. Tests count the pauses or use one to
        // release the other process's lock.
        std::function<void(std::chrono::milliseconds)> Pause;
        // Asked before each writable open: true opens the file read-only
        // instead, as a read-only folder or a full disk would refuse writes
        // (a test cannot make a folder read-only for root).
        std::function<bool()> RefuseWrites;
    };

    // Creates the data folder (user-only permissions) if it is missing, then
    // opens or creates the database and loads every value.
    explicit SqliteSettingsStore(std::filesystem::path dataFolder);
    SqliteSettingsStore(std::filesystem::path dataFolder, Options options);
    ~SqliteSettingsStore() override;
    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

    bool FlushAtExit(double maxWaitSeconds) override;

    const std::filesystem::path& DatabasePath() const { return _path; }
    // False while no database is open for writing; values then live in memory
    // (and flushes try to open it again unless the file was unreadable).
    bool IsPersistent() const { return _db != nullptr; }
    // True when the values were read from a database that could not be
    // opened for writing.
    bool IsReadOnly() const { return _access == Access::ReadOnly; }
    // Pauses taken so far waiting for another process's lock.
    int BusyPauses() const { return _busyPauses; }
    // Flushes that failed since the last one that succeeded.
    int FailedFlushes() const { return _failedFlushes; }

protected:
    bool WriteChanges(const ChangeSet& changes, double maxWaitSeconds) override;

private:
    enum class Access {
        Writable,    // open for writing
        ReadOnly,    // values read; the writable open is tried at each flush
        NoDatabase,  // no file could be made; the writable open is tried at each flush
        LeftAlone,   // the file could not be read: it is never written
    };

    // Opens the database for writing (and, when loadValues, checks and reads
    // it); on failure closes it, sets error and _openErrorCode (an SQLite
    // result code) and returns false.
    bool TryOpen(std::string& error, bool loadValues);
    bool Open(std::string& error, bool loadValues);
    // Reads the values of a database that cannot be written.
    bool ReadOnlyLoad(std::string& error, int& count);
    bool LoadFrom(sqlite3* db, bool tableMayBeMissing, std::string& error, int& count);
    bool WriteBatch(const ChangeSet& changes, std::string& error);
    void Close();
    void MoveAside(const std::string& reason);
    void ReportLost();
    static int OnBusy(void* self, int tries);

    std::filesystem::path _folder;
    std::filesystem::path _path;
    Options _options;
    sqlite3* _db = nullptr;
    int _openErrorCode = 0;
    Access _access = Access::Writable;
    // The wait allowed to the current operation and what it has used.
    int _waitBudgetMs = 0;
    int _waitedMs = 0;
    int _busyPauses = 0;
    int _failedFlushes = 0;
    std::string _lastError;
    bool _failureReported = false;
    bool _lossReported = false;
};

}  // namespace Engine
