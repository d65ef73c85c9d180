#include "engine/settings/SqliteSettingsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <system_error>
#include <thread>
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

// A key as a log line shows it: control characters escaped, so a key with a
// NUL or a line break cannot cut or split the line.
std::string Printable(std::string_view key) {
    std::string out;
    for (const char c : key) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02x", byte);
            out += buffer;
        } else {
            out += c;
        }
    }
    return out;
}

// The changes of a batch by name, for the line that says they are lost.
std::string DescribeChanges(const SettingsStoreBase::ChangeSet& changes) {
    constexpr std::size_t MaxNames = 30;
    std::string out;
    std::size_t named = 0;
    auto add = [&](const std::string& text) {
        out += out.empty() ? text : ", " + text;
        ++named;
    };
    if (changes.ClearAll) {
        add("every earlier value (deleted)");
    }
    for (const auto& [key, value] : changes.Keys) {
        if (named == MaxNames) {
            out += " and " + std::to_string(changes.Keys.size() + (changes.ClearAll ? 1 : 0) - named) +
                   " more";
            break;
        }
        add(value ? Printable(key) : Printable(key) + " (deleted)");
    }
    return out;
}

// The path as an SQLite file URI; every byte outside the unreserved set is
// escaped, so no character of the path can add or change a URI parameter.
std::string FileUri(const std::filesystem::path& path) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char c : std::filesystem::absolute(path).string()) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += c;
        } else {
            uri += '%';
            uri += Hex[byte >> 4];
            uri += Hex[byte & 0xf];
        }
    }
    return uri;
}

}  // namespace

SqliteSettingsStore::SqliteSettingsStore(std::filesystem::path dataFolder)
    : SqliteSettingsStore(std::move(dataFolder), Options{}) {}

SqliteSettingsStore::SqliteSettingsStore(std::filesystem::path dataFolder, Options options)
    : _folder(std::move(dataFolder)), _path(_folder / FileName), _options(std::move(options)) {
    using Tarn::Shared::PlatformLog;
    CreateFolder(_folder);
    // Reading the player's values once at start may wait a little for another
    // process; no frame is running yet.
    _waitBudgetMs = OpenWaitMilliseconds;
    _waitedMs = 0;
    struct EndWait {
        SqliteSettingsStore& store;
        ~EndWait() { store._waitBudgetMs = 0; }
    } endWait{*this};

    std::string error;
    if (TryOpen(error, true)) {
        return;
    }
    // Whatever happens below is said once here; failed flushes that follow
    // add no line of their own.
    _failureReported = true;
    const int primary = _openErrorCode & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        // Another process holds the database: it is not damaged, so it is
        // left where it is and this run keeps its settings in memory.
        _access = Access::LeftAlone;
        PlatformLog::Error("Settings store: " + _path.string() + " is in use by another process (" +
                           error + "); settings are kept in memory only");
        return;
    }
    std::error_code ec;
    if (!std::filesystem::exists(_path, ec)) {
        // Nothing to read or to move aside: the folder itself is unusable.
        _access = Access::NoDatabase;
        PlatformLog::Error("Settings store: cannot create " + _path.string() + " (" + error +
                           "); settings are kept in memory and saving is retried");
        return;
    }
    if (primary != SQLITE_CORRUPT && primary != SQLITE_NOTADB && primary != SQLITE_ERROR) {
        // The file could not be opened for writing (a read-only folder or
        // file, a full disk, an I/O error), but SQLite did not find it
        // damaged: the player's values are read without writing, and moving
        // the file aside would lose them for good over what may pass.
        std::string readError;
        int count = 0;
        if (ReadOnlyLoad(readError, count)) {
            _access = Access::ReadOnly;
            PlatformLog::Error("Settings store: cannot write " + _path.string() + " (" + error +
                               "); read " + std::to_string(count) +
                               " value(s) from it, changes are kept in memory and saving is "
                               "retried");
            return;
        }
        _access = Access::LeftAlone;
        PlatformLog::Error("Settings store: cannot open " + _path.string() + " (" + error +
                           (readError == error ? "" : "; reading it: " + readError) +
                           "); the file is left as it is and settings are kept in memory only");
        return;
    }
    MoveAside(error);
    if (TryOpen(error, true)) {
        _failureReported = false;  // the moved-aside line said what happened
        return;
    }
    _access = Access::NoDatabase;
    PlatformLog::Error("Settings store: cannot create " + _path.string() + " (" + error +
                       "); settings are kept in memory and saving is retried");
}

SqliteSettingsStore::~SqliteSettingsStore() {
    if (HasUnsavedChanges() && !Flush()) {
        ReportLost();
    }
    Close();
}

void SqliteSettingsStore::Close() {
    if (_db) {
        sqlite3_close_v2(_db);
        _db = nullptr;
    }
}

int SqliteSettingsStore::OnBusy(void* self, int) {
    auto& store = *static_cast<SqliteSettingsStore*>(self);
    if (store._waitedMs + BusyPauseMilliseconds > store._waitBudgetMs) {
        return 0;  // give up: the caller gets SQLITE_BUSY
    }
    const std::chrono::milliseconds pause(BusyPauseMilliseconds);
    if (store._options.Pause) {
        store._options.Pause(pause);
    } else {
        std::this_thread::sleep_for(pause);
    }
    store._waitedMs += BusyPauseMilliseconds;
    ++store._busyPauses;
    return 1;
}

bool SqliteSettingsStore::TryOpen(std::string& error, bool loadValues) {
    _openErrorCode = SQLITE_OK;
    const bool opened = Open(error, loadValues);
    if (!opened) {
        Close();
    }
    return opened;
}

bool SqliteSettingsStore::Open(std::string& error, bool loadValues) {
    Close();
    const bool refuseWrites = _options.RefuseWrites && _options.RefuseWrites();
    if (!refuseWrites) {
        CreateFileUserOnly(_path);
    }
    const int flags =
        refuseWrites ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(_path.c_str(), &_db, flags, nullptr) != SQLITE_OK) {
        error = _db ? sqlite3_errmsg(_db) : "out of memory";
        _openErrorCode = _db ? sqlite3_errcode(_db) : SQLITE_NOMEM;
        return false;
    }
    sqlite3_busy_handler(_db, &SqliteSettingsStore::OnBusy, this);
    sqlite3_extended_result_codes(_db, 1);
    // SQLite opens a file it may not write read-only without saying so.
    if (sqlite3_db_readonly(_db, "main") == 1) {
        error = "the file or its folder is read-only";
        _openErrorCode = SQLITE_READONLY;
        return false;
    }
    if (!Exec(_db, "PRAGMA journal_mode=WAL", error) ||
        !Exec(_db, "PRAGMA synchronous=FULL", error) || !Exec(_db, Schema, error)) {
        _openErrorCode = sqlite3_errcode(_db);
        return false;
    }
    int count = 0;
    return !loadValues || LoadFrom(_db, false, error, count);
}

bool SqliteSettingsStore::ReadOnlyLoad(std::string& error, int& count) {
    auto load = [&](const std::string& name, int flags) {
        sqlite3* db = nullptr;
        struct CloseAtEnd {
            sqlite3*& db;
            ~CloseAtEnd() { sqlite3_close_v2(db); }
        } closeAtEnd{db};
        if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) != SQLITE_OK) {
            error = db ? sqlite3_errmsg(db) : "out of memory";
            _openErrorCode = db ? sqlite3_errcode(db) : SQLITE_NOMEM;
            return false;
        }
        sqlite3_busy_handler(db, &SqliteSettingsStore::OnBusy, this);
        sqlite3_extended_result_codes(db, 1);
        return LoadFrom(db, true, error, count);
    };
    if (load(_path.string(), SQLITE_OPEN_READONLY)) {
        return true;
    }
    const int primary = _openErrorCode & 0xff;
    if (primary != SQLITE_READONLY && primary != SQLITE_CANTOPEN) {
        return false;
    }
    // Reading a WAL database needs its shared-memory file, which a read-only
    // folder cannot hold. Opened as immutable, SQLite reads the database file
    // alone, without that file and without locks: what the last complete
    // write left there (the folder lock keeps other game processes out).
    return load(FileUri(_path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
}

bool SqliteSettingsStore::LoadFrom(sqlite3* db, bool tableMayBeMissing, std::string& error,
                                   int& count) {
    auto fail = [&](std::string message, int code) {
        error = std::move(message);
        _openErrorCode = code;
        return false;
    };
    // The whole file is checked once at start: a damaged page reported later
    // would otherwise surface as a failed flush in the middle of play.
    {
        Statement check(db, "PRAGMA quick_check");
        if (!check || sqlite3_step(check.Get()) != SQLITE_ROW) {
            return fail(sqlite3_errmsg(db), sqlite3_errcode(db));
        }
        const std::string result = ColumnText(check.Get(), 0);
        if (result != "ok") {
            return fail("integrity check failed: " + result, SQLITE_CORRUPT);
        }
    }
    if (tableMayBeMissing) {
        // A database that cannot be written cannot be given the table either:
        // without one it simply holds no values.
        Statement table(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'settings'");
        if (!table) {
            return fail(sqlite3_errmsg(db), sqlite3_errcode(db));
        }
        const int rc = sqlite3_step(table.Get());
        if (rc == SQLITE_DONE) {
            count = 0;
            LoadValues({});
            return true;
        }
        if (rc != SQLITE_ROW) {
            return fail(sqlite3_errmsg(db), sqlite3_errcode(db));
        }
    }
    ValueMap values;
    int skipped = 0;
    {
        Statement select(db, "SELECT key, kind, value FROM settings");
        if (!select) {
            return fail(sqlite3_errmsg(db), sqlite3_errcode(db));
        }
        int rc;
        while ((rc = sqlite3_step(select.Get())) == SQLITE_ROW) {
            skipped += ReadRow(select.Get(), values) ? 0 : 1;
        }
        if (rc != SQLITE_DONE) {
            return fail(sqlite3_errmsg(db), sqlite3_errcode(db));
        }
    }
    if (skipped > 0) {
        Tarn::Shared::PlatformLog::Warning("Settings store: ignored " + std::to_string(skipped) +
                                           " unreadable value(s) in " + _path.string());
    }
    count = static_cast<int>(values.size());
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

bool SqliteSettingsStore::WriteChanges(const ChangeSet& changes, double maxWaitSeconds) {
    using Tarn::Shared::PlatformLog;
    _waitBudgetMs = maxWaitSeconds > 0 ? static_cast<int>(maxWaitSeconds * 1000.0) : 0;
    _waitedMs = 0;
    struct EndWait {
        SqliteSettingsStore& store;
        ~EndWait() { store._waitBudgetMs = 0; }
    } endWait{*this};

    std::string error;
    bool ok = false;
    if (_access == Access::LeftAlone) {
        error = "the file could not be read at start and is left as it is";
    } else {
        if (!_db) {
            // Try the writable open again. A database read without writing
            // stays as it was read: the values in memory are that plus the
            // pending changes, so writing the changes brings it up to date.
            CreateFolder(_folder);
            if (TryOpen(error, false)) {
                _access = Access::Writable;
            }
        }
        ok = _db && WriteBatch(changes, error);
    }
    if (ok) {
        if (_failureReported) {
            PlatformLog::Info("Settings store: saved " + _path.string() + " after " +
                              std::to_string(_failedFlushes) +
                              " failed attempt(s); no change was lost");
        }
        _failedFlushes = 0;
        _failureReported = false;
        _lossReported = false;
        _lastError.clear();
        return true;
    }
    ++_failedFlushes;
    _lastError = error;
    if (!_failureReported) {
        PlatformLog::Error("Settings store: cannot write " + _path.string() + " (" + error +
                           "); changes are kept in memory and saving is retried");
        _failureReported = true;
    }
    return false;
}

bool SqliteSettingsStore::WriteBatch(const ChangeSet& changes, std::string& error) {
    if (!Exec(_db, "BEGIN IMMEDIATE", error)) {
        if ((sqlite3_errcode(_db) & 0xff) == SQLITE_BUSY) {
            error = "another process is writing to it";
        }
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
    }
    return ok;
}

bool SqliteSettingsStore::FlushAtExit(double maxWaitSeconds) {
    const bool ok = SettingsStoreBase::FlushAtExit(maxWaitSeconds);
    if (!ok) {
        ReportLost();
    }
    return ok;
}

void SqliteSettingsStore::ReportLost() {
    if (_lossReported) {
        return;
    }
    _lossReported = true;
    Tarn::Shared::PlatformLog::Error(
        "Settings store: could not save " + _path.string() + " before exit (" + _lastError + "; " +
        std::to_string(_failedFlushes) +
        " failed attempt(s)); these changes are lost: " + DescribeChanges(PendingChanges()));
}

}  // namespace Engine
