#pragma once

#include <filesystem>
#include <string>

#include "engine/settings/SettingsStoreBase.h"

struct sqlite3;

namespace Engine {

// The settings store the game runs on: every value in memory, persisted to
// "settings.db" in the data folder. A flush writes all changes since the last
// flush in one transaction (WAL journal, synced on commit), so a crash or a
// kill at any moment leaves the database as it was after some complete flush.
//
// A database that cannot be opened or read is reported with one error line
// naming the file, moved aside with a timestamp suffix and replaced by a fresh
// one. If no database can be used at all the store keeps working in memory
// and reports each failed flush.
class SqliteSettingsStore final : public SettingsStoreBase {
public:
    static constexpr const char* FileName = "settings.db";

    // Creates the data folder (user-only permissions) if it is missing, then
    // opens or creates the database and loads every value.
    explicit SqliteSettingsStore(std::filesystem::path dataFolder);
    ~SqliteSettingsStore() override;
    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

    const std::filesystem::path& DatabasePath() const { return _path; }
    // False when no database could be opened; values then live in memory only.
    bool IsPersistent() const { return _db != nullptr; }

protected:
    bool WriteChanges(const ChangeSet& changes) override;

private:
    // Opens and loads the database; on failure closes it, sets error and
    // _openErrorCode (an SQLite result code) and returns false.
    bool TryOpen(std::string& error);
    bool Open(std::string& error);
    void Close();
    void MoveAside(const std::string& reason);

    std::filesystem::path _folder;
    std::filesystem::path _path;
    sqlite3* _db = nullptr;
    int _openErrorCode = 0;
};

}  // namespace Engine
