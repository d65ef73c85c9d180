#include "sdk/analytics/SqliteAnalyticsBackend.h"

#include <sqlite3.h>

#include <cmath>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "foundation/logging/PlatformLog.h"
#include "foundation/time/Clock.h"
#include "sdk/analytics/CrashReporter.h"
#include "sdk/analytics/IsoTime.h"
#include "sdk/analytics/UserOnlyFiles.h"

namespace Sdk {
namespace {

using Tarn::Shared::PlatformLog;

constexpr const char* Schema =
    "PRAGMA journal_mode=WAL;"
    "CREATE TABLE IF NOT EXISTS events ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " time TEXT NOT NULL,"
    " name TEXT NOT NULL,"
    " parameters TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS user_properties ("
    " name TEXT PRIMARY KEY,"
    " value TEXT NOT NULL,"
    " time TEXT NOT NULL);";

constexpr const char* InsertEvent = "INSERT INTO events(time, name, parameters) VALUES(?1, ?2, ?3)";
constexpr const char* UpsertProperty =
    "INSERT INTO user_properties(name, value, time) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(name) DO UPDATE SET value = excluded.value, time = excluded.time";

// Owns one prepared statement.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr) != SQLITE_OK)
            _stmt = nullptr;
    }
    ~Statement() { sqlite3_finalize(_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return _stmt != nullptr; }
    // Binds three texts (always by value) and runs the statement once.
    bool Run(const std::string& a, const std::string& b, const std::string& c) {
        sqlite3_reset(_stmt);
        sqlite3_clear_bindings(_stmt);
        sqlite3_bind_text(_stmt, 1, a.data(), static_cast<int>(a.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(_stmt, 2, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(_stmt, 3, c.data(), static_cast<int>(c.size()), SQLITE_TRANSIENT);
        return sqlite3_step(_stmt) == SQLITE_DONE;
    }

private:
    sqlite3_stmt* _stmt = nullptr;
};

// A JSON number cannot hold NaN or an infinity (the writer would turn them
// into null), so those are stored as the texts the event log line shows.
nlohmann::ordered_json ValueJson(double value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    return value;
}

template <class T>
nlohmann::ordered_json ValueJson(const T& value) {
    return value;
}

std::string ParametersJson(std::span<const AnalyticsParameter> parameters) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& parameter : parameters) {
        std::visit([&](const auto& value) { object[parameter.Name] = ValueJson(value); },
                   parameter.Value);
    }
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string Now() {
    return FormatIsoUtc(Tarn::Shared::Clock::UtcNow());
}

}  // namespace

SqliteAnalyticsBackend::SqliteAnalyticsBackend(std::filesystem::path dataFolder)
    : SqliteAnalyticsBackend(std::move(dataFolder), Options{}) {}

SqliteAnalyticsBackend::SqliteAnalyticsBackend(std::filesystem::path dataFolder, Options options)
    : AnalyticsBackendBase(options.Status), _dataFolder(std::move(dataFolder)), _options(options) {
    Open();
}

SqliteAnalyticsBackend::~SqliteAnalyticsBackend() {
    Flush();
    Close();
    if (_ownsCrashReporter)
        CrashReporter::Disable();
}

void SqliteAnalyticsBackend::Open() {
    CreateFolderUserOnly(_dataFolder);
    const auto path = DatabasePath();
    CreateFileUserOnly(path);
    std::string problem;
    if (sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        problem = _db != nullptr ? sqlite3_errmsg(_db) : "out of memory";
    } else {
        sqlite3_busy_timeout(_db, 200);
        char* error = nullptr;
        if (sqlite3_exec(_db, Schema, nullptr, nullptr, &error) != SQLITE_OK) {
            problem = error != nullptr ? error : "unknown error";
        }
        sqlite3_free(error);
    }
    if (!problem.empty()) {
        // Said once; every flush tries again quietly until it works.
        if (!_reportedOpenFailure) {
            PlatformLog::Error(
                fmt::format("Analytics backend: cannot open {}: {}; events wait in memory",
                            path.string(), problem));
        }
        _reportedOpenFailure = true;
        Close();
        return;
    }
    _reportedOpenFailure = false;
    // WAL with normal syncing: a crash loses at most the last batch, never the file.
    sqlite3_exec(_db, "PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    if (_options.MaxDatabasePages > 0) {
        const auto cap = fmt::format("PRAGMA max_page_count={};", _options.MaxDatabasePages);
        sqlite3_exec(_db, cap.c_str(), nullptr, nullptr, nullptr);
    }
}

void SqliteAnalyticsBackend::Close() {
    if (_db != nullptr)
        sqlite3_close(_db);
    _db = nullptr;
}

void SqliteAnalyticsBackend::RecordEvent(std::string_view name,
                                         std::span<const AnalyticsParameter> parameters) {
    Add({true, Now(), std::string(name), ParametersJson(parameters)});
}

void SqliteAnalyticsBackend::RecordUserProperty(std::string_view name, std::string_view value) {
    Add({false, Now(), std::string(name), std::string(value)});
}

void SqliteAnalyticsBackend::Add(Pending record) {
    if (_pending.size() >= _options.MaxPendingRecords) {
        if (_droppedPending == 0) {
            PlatformLog::Error(fmt::format(
                "Analytics backend: {} records are waiting for the database; dropping the oldest",
                _pending.size()));
        }
        _pending.pop_front();
        ++_droppedPending;
    }
    _pending.push_back(std::move(record));
    FlushIfDue(Tarn::Shared::Clock::Current().MonotonicSeconds());
}

bool SqliteAnalyticsBackend::FlushIfDue(double nowSeconds) {
    if (_pending.empty()) {
        _pendingSince.reset();
        return false;
    }
    if (!_pendingSince)
        _pendingSince = nowSeconds;
    if (nowSeconds - *_pendingSince < _options.FlushIntervalSeconds)
        return false;
    Flush();
    // A failed flush waits another interval before it tries again.
    _pendingSince = _pending.empty() ? std::nullopt : std::optional<double>(nowSeconds);
    return true;
}

bool SqliteAnalyticsBackend::Flush() {
    if (_pending.empty())
        return true;
    if (_db == nullptr)
        Open();
    std::string problem = "not open";
    if (_db != nullptr && WriteBatch(problem)) {
        _reportedWriteFailure = false;
        _pendingSince.reset();
        return true;
    }
    if (!_reportedWriteFailure) {
        _reportedWriteFailure = true;
        PlatformLog::Error(fmt::format("Analytics backend: cannot write {}: {}; {} records wait",
                                       DatabasePath().string(), problem, _pending.size()));
    }
    return false;
}

bool SqliteAnalyticsBackend::WriteBatch(std::string& problem) {
    // Reports the failure's own message (taken before the rollback, which
    // would replace it) and ends the transaction unless the failure already
    // did, as a full disk does.
    const auto fail = [&](std::string cause) {
        problem = std::move(cause);
        if (sqlite3_get_autocommit(_db) == 0)
            sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    if (sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(sqlite3_errmsg(_db));
    std::string failure;
    std::size_t events = 0;
    {
        Statement insertEvent(_db, InsertEvent);
        Statement upsertProperty(_db, UpsertProperty);
        bool ok = insertEvent.Ok() && upsertProperty.Ok();
        for (auto record = _pending.begin(); ok && record != _pending.end(); ++record) {
            if (record->IsEvent) {
                ok = insertEvent.Run(record->Time, record->Name, record->Text);
                ++events;
            } else {
                ok = upsertProperty.Run(record->Name, record->Text, record->Time);
            }
        }
        if (!ok)
            failure = sqlite3_errmsg(_db);
    }
    if (!failure.empty())
        return fail(std::move(failure));
    if (sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(sqlite3_errmsg(_db));
    _writtenEvents += events;
    _pending.clear();
    return true;
}

void SqliteAnalyticsBackend::OnFatalCrashReportingChanged(bool enabled) {
    if (enabled) {
        CrashReporter::Enable(_dataFolder);
        _ownsCrashReporter = true;
    } else if (_ownsCrashReporter) {
        CrashReporter::Disable();
        _ownsCrashReporter = false;
    }
}

}  // namespace Sdk
