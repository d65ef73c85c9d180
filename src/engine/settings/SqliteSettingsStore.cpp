#include "engine/settings/SqliteSettingsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <ctime>
#include <string_view>
#include <system_error>
#include <utility>

#include "foundation/logging/PlatformLog.h"

namespace Engine {

namespace {

// How each value is stored: the kind column says which alternative the value
// column holds, so a developer can read the table with the sqlite3 tool.
enum class Kind : int { Int = 1, Float = 2, String = 3 };

constexpr const char* Schema =
    "CREATE TABLE IF NOT EXISTS settings ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"
    " value"
    ") WITHOUT ROWID";

// A prepared statement that finalises itself.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr) != SQLITE_OK) {
            _stmt = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* Get() const { return _stmt; }
    explicit operator bool() const { return _stmt != nullptr; }

private:
    sqlite3_stmt* _stmt = nullptr;
};

bool Exec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) {
        return true;
    }
    error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

bool BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT,
                               SQLITE_UTF8) == SQLITE_OK;
}

bool BindValue(sqlite3_stmt* stmt, const SettingValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        return sqlite3_bind_int(stmt, 2, static_cast<int>(Kind::Int)) == SQLITE_OK &&
               sqlite3_bind_int(stmt, 3, *i) == SQLITE_OK;
    }
    if (const auto* f = std::get_if<float>(&value)) {
        if (sqlite3_bind_int(stmt, 2, static_cast<int>(Kind::Float)) != SQLITE_OK) {
            return false;
        }
        // SQLite turns a NaN real into NULL; keep it as text so it survives.
        if (std::isnan(*f)) {
            return BindText(stmt, 3, "NaN");
        }
        return sqlite3_bind_double(stmt, 3, static_cast<double>(*f)) == SQLITE_OK;
    }
    const auto& s = std::get<std::string>(value);
    return sqlite3_bind_int(stmt, 2, static_cast<int>(Kind::String)) == SQLITE_OK &&
           BindText(stmt, 3, s);
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = sqlite3_column_text(stmt, column);
    const int bytes = sqlite3_column_bytes(stmt, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes))
                : std::string();
}

// Reads one row; false when the row does not hold a value of its kind.
bool ReadRow(sqlite3_stmt* stmt, SettingsStoreBase::ValueMap& values) {
    if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) {
        return false;
    }
    std::string key = ColumnText(stmt, 0);
    const int kind = sqlite3_column_int(stmt, 1);
    const int type = sqlite3_column_type(stmt, 2);
    if (kind == static_cast<int>(Kind::Int) && type == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
        if (v < INT32_MIN || v > INT32_MAX) {
            return false;
        }
        values.insert_or_assign(std::move(key), SettingValue(static_cast<std::int32_t>(v)));
        return true;
    }
    if (kind == static_cast<int>(Kind::Float) && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
        values.insert_or_assign(std::move(key),
                                SettingValue(static_cast<float>(sqlite3_column_double(stmt, 2))));
        return true;
    }
    if (kind == static_cast<int>(Kind::Float) && type == SQLITE_TEXT &&
        ColumnText(stmt, 2) == "NaN") {
        values.insert_or_assign(std::move(key), SettingValue(std::nanf("")));
        return true;
    }
    if (kind == static_cast<int>(Kind::String) && type == SQLITE_TEXT) {
        values.insert_or_assign(std::move(key), SettingValue(ColumnText(stmt, 2)));
        return true;
    }
    return false;
}

// A file name suffix from the current UTC time, e.g. ".corrupt-20260101T120000Z".
std::string TimestampSuffix() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, ".corrupt-%Y%m%dT%H%M%SZ", &utc);
    return buffer;
}

// Creates the folder (and missing parents) with user-only permissions.
void CreateFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) {
        return;
    }
    if (folder.has_parent_path() && folder.parent_path() != folder) {
        CreateFolder(folder.parent_path());
    }
    ::mkdir(folder.c_str(), S_IRWXU);
}

// Creates the database file with user-only permissions before SQLite opens it,
// so the permissions do not depend on the process's umask. SQLite gives its
// journal files the permissions of the database file.
void CreateFileUserOnly(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0) {
        ::close(fd);
    }
}

}  // namespace

SqliteSettingsStore::SqliteSettingsStore(std::filesystem::path dataFolder)
    : _folder(std::move(dataFolder)), _path(_folder / FileName) {
    CreateFolder(_folder);
    std::string error;
    if (TryOpen(error)) {
        return;
    }
    const int primary = _openErrorCode & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        // Another process holds the database: it is not damaged, so it is
        // left where it is and this run keeps its settings in memory.
        Tarn::Shared::PlatformLog::Error("Settings store: " + _path.string() +
                                         " is in use by another process (" + error +
                                         "); settings are kept in memory only");
        return;
    }
    std::error_code ec;
    if (!std::filesystem::exists(_path, ec)) {
        // Nothing to move aside: the folder itself is unusable.
        Tarn::Shared::PlatformLog::Error("Settings store: cannot create " + _path.string() + " (" +
                                         error + "); settings are kept in memory only");
        return;
    }
    if (primary != SQLITE_CORRUPT && primary != SQLITE_NOTADB && primary != SQLITE_ERROR) {
        // The file could not be read (permissions, a full disk, an I/O
        // error), but SQLite did not find it damaged: moving it aside would
        // lose the player's settings for good over what may pass, so it is
        // left where it is for the next run.
        Tarn::Shared::PlatformLog::Error("Settings store: cannot open " + _path.string() + " (" +
                                         error +
                                         "); the file is left as it is and settings are kept in "
                                         "memory only");
        return;
    }
    MoveAside(error);
    if (!TryOpen(error)) {
        Tarn::Shared::PlatformLog::Error("Settings store: cannot create " + _path.string() + " (" +
                                         error + "); settings are kept in memory only");
    }
}

SqliteSettingsStore::~SqliteSettingsStore() {
    Flush();
    Close();
}

void SqliteSettingsStore::Close() {
    if (_db) {
        sqlite3_close_v2(_db);
        _db = nullptr;
    }
}

bool SqliteSettingsStore::TryOpen(std::string& error) {
    _openErrorCode = SQLITE_OK;
    const bool opened = Open(error);
    if (!opened) {
        Close();
    }
    return opened;
}

bool SqliteSettingsStore::Open(std::string& error) {
    Close();
    CreateFileUserOnly(_path);
    if (sqlite3_open_v2(_path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        error = _db ? sqlite3_errmsg(_db) : "out of memory";
        _openErrorCode = _db ? sqlite3_errcode(_db) : SQLITE_NOMEM;
        return false;
    }
    sqlite3_busy_timeout(_db, 2000);
    sqlite3_extended_result_codes(_db, 1);
    // The whole file is checked once at start: a damaged page reported later
    // would otherwise surface as a failed flush in the middle of play.
    if (!Exec(_db, "PRAGMA journal_mode=WAL", error) ||
        !Exec(_db, "PRAGMA synchronous=FULL", error) || !Exec(_db, Schema, error)) {
        _openErrorCode = sqlite3_errcode(_db);
        return false;
    }
    {
        Statement check(_db, "PRAGMA quick_check");
        if (!check) {
            error = sqlite3_errmsg(_db);
            _openErrorCode = sqlite3_errcode(_db);
            return false;
        }
        const int rc = sqlite3_step(check.Get());
        if (rc != SQLITE_ROW) {
            error = sqlite3_errmsg(_db);
            _openErrorCode = sqlite3_errcode(_db);
            return false;
        }
        const std::string result = ColumnText(check.Get(), 0);
        if (result != "ok") {
            error = "integrity check failed: " + result;
            _openErrorCode = SQLITE_CORRUPT;
            return false;
        }
    }
    ValueMap values;
    int skipped = 0;
    {
        Statement select(_db, "SELECT key, kind, value FROM settings");
        if (!select) {
            error = sqlite3_errmsg(_db);
            _openErrorCode = sqlite3_errcode(_db);
            return false;
        }
        int rc;
        while ((rc = sqlite3_step(select.Get())) == SQLITE_ROW) {
            skipped += ReadRow(select.Get(), values) ? 0 : 1;
        }
        if (rc != SQLITE_DONE) {
            error = sqlite3_errmsg(_db);
            _openErrorCode = sqlite3_errcode(_db);
            return false;
        }
    }
    if (skipped > 0) {
        Tarn::Shared::PlatformLog::Warning("Settings store: ignored " + std::to_string(skipped) +
                                           " unreadable value(s) in " + _path.string());
    }
    LoadValues(std::move(values));
    return true;
}

void SqliteSettingsStore::MoveAside(const std::string& reason) {
    namespace fs = std::filesystem;
    const std::string suffix = TimestampSuffix();
    fs::path target = _path.string() + suffix;
    std::error_code ec;
    for (int n = 1; fs::exists(target, ec); ++n) {
        target = _path.string() + suffix + "-" + std::to_string(n);
    }
    fs::rename(_path, target, ec);
    std::string outcome =
        ec ? "could not move it aside (" + ec.message() + ")" : "moved it to " + target.string();
    // The journal belongs to the damaged file: replayed onto a fresh one it
    // would bring the damage back.
    for (const char* journal : {"-wal", "-shm"}) {
        const fs::path from = _path.string() + journal;
        if (fs::exists(from, ec)) {
            std::error_code moveError;
            fs::rename(from, target.string() + journal, moveError);
            if (moveError) {
                fs::remove(from, moveError);
            }
        }
    }
    if (ec) {
        fs::remove(_path, ec);
    }
    Tarn::Shared::PlatformLog::Error("Settings store: cannot read " + _path.string() + " (" +
                                     reason + "); " + outcome + " and started a fresh store");
}

bool SqliteSettingsStore::WriteChanges(const ChangeSet& changes) {
    if (!_db) {
        Tarn::Shared::PlatformLog::Error("Settings store: " + _path.string() +
                                         " is not open; changes are kept in memory only");
        return false;
    }
    std::string error;
    if (!Exec(_db, "BEGIN IMMEDIATE", error)) {
        Tarn::Shared::PlatformLog::Error("Settings store: cannot write " + _path.string() + " (" +
                                         error + ")");
        return false;
    }
    bool ok = true;
    if (changes.ClearAll) {
        ok = Exec(_db, "DELETE FROM settings", error);
    }
    Statement upsert(_db, "INSERT OR REPLACE INTO settings (key, kind, value) VALUES (?1, ?2, ?3)");
    Statement remove(_db, "DELETE FROM settings WHERE key = ?1");
    ok = ok && upsert && remove;
    for (auto it = changes.Keys.begin(); ok && it != changes.Keys.end(); ++it) {
        sqlite3_stmt* stmt = it->second ? upsert.Get() : remove.Get();
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        ok = BindText(stmt, 1, it->first) && (!it->second || BindValue(stmt, *it->second)) &&
             sqlite3_step(stmt) == SQLITE_DONE;
    }
    if (ok) {
        ok = Exec(_db, "COMMIT", error);
    } else if (error.empty()) {
        error = sqlite3_errmsg(_db);
    }
    if (!ok) {
        std::string ignored;
        Exec(_db, "ROLLBACK", ignored);
        Tarn::Shared::PlatformLog::Error("Settings store: cannot write " + _path.string() + " (" +
                                         error + ")");
    }
    return ok;
}

}  // namespace Engine
