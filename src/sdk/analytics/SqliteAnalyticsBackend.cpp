#include "sdk/analytics/SqliteAnalyticsBackend.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <utility>

#include <fmt/format.h>

#include "foundation/logging/PlatformLog.h"
#include "foundation/time/Clock.h"
#include "sdk/analytics/CrashReporter.h"
#include "sdk/analytics/EventParametersJson.h"
#include "sdk/analytics/IsoTime.h"
#include "sdk/analytics/UserOnlyFiles.h"

namespace Sdk {
namespace {

using Tarn::Shared::PlatformLog;

// WAL with normal syncing: a crash loses at most the last batch, never the
// file. Set first, so that making a new file's tables (in one transaction)
// waits for the disk no more than a batch does.
constexpr const char* Schema =
    "PRAGMA synchronous=NORMAL;"
    "PRAGMA journal_mode=WAL;"
    "BEGIN;"
    "CREATE TABLE IF NOT EXISTS events ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " time TEXT NOT NULL,"
    " name TEXT NOT NULL,"
    " parameters TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS user_properties ("
    " name TEXT PRIMARY KEY,"
    " value TEXT NOT NULL,"
    " time TEXT NOT NULL);"
    "COMMIT;";

// An insert of `rows` events: one statement writes them all, so the
// per-statement work (the id sequence among it) is done once for the lot.
std::string InsertEventsSql(std::size_t rows) {
    std::string sql = "INSERT INTO events(time, name, parameters) VALUES";
    for (std::size_t i = 0; i < rows; ++i)
        sql += i == 0 ? "(?,?,?)" : ",(?,?,?)";
    return sql;
}

constexpr const char* UpsertProperty =
    "INSERT INTO user_properties(name, value, time) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(name) DO UPDATE SET value = excluded.value, time = excluded.time";

// Binds a text that stays put until the statement has run, so SQLite reads
// it where it is.
void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Runs a statement whose parameters are bound, then unbinds them, so the
// statement never points at texts that are gone. A failure's message stays
// on the connection for the caller to report.
bool Step(sqlite3_stmt* statement) {
    const bool done = sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_clear_bindings(statement);
    return done;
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
    if (_options.MaxDatabasePages > 0) {
        const auto cap = fmt::format("PRAGMA max_page_count={};", _options.MaxDatabasePages);
        sqlite3_exec(_db, cap.c_str(), nullptr, nullptr, nullptr);
    }
}

void SqliteAnalyticsBackend::Close() {
    for (auto& statement : _insertEvents) {
        sqlite3_finalize(statement);
        statement = nullptr;
    }
    sqlite3_finalize(_upsertProperty);
    _upsertProperty = nullptr;
    if (_db != nullptr)
        sqlite3_close(_db);
    _db = nullptr;
}

sqlite3_stmt* SqliteAnalyticsBackend::InsertEvents(std::size_t rows) {
    sqlite3_stmt*& statement = _insertEvents[rows - 1];
    if (statement == nullptr && sqlite3_prepare_v2(_db, InsertEventsSql(rows).c_str(), -1,
                                                   &statement, nullptr) != SQLITE_OK) {
        statement = nullptr;
    }
    return statement;
}

bool SqliteAnalyticsBackend::WriteEvents(std::deque<Pending>::const_iterator first,
                                         std::size_t rows) {
    sqlite3_stmt* statement = InsertEvents(rows);
    if (statement == nullptr)
        return false;
    sqlite3_reset(statement);
    int index = 0;
    for (std::size_t i = 0; i < rows; ++i, ++first) {
        BindText(statement, ++index, first->Time);
        BindText(statement, ++index, first->Name);
        BindText(statement, ++index, first->Text);
    }
    return Step(statement);
}

bool SqliteAnalyticsBackend::WriteUserProperty(const Pending& record) {
    if (_upsertProperty == nullptr &&
        sqlite3_prepare_v2(_db, UpsertProperty, -1, &_upsertProperty, nullptr) != SQLITE_OK) {
        _upsertProperty = nullptr;
        return false;
    }
    sqlite3_reset(_upsertProperty);
    BindText(_upsertProperty, 1, record.Name);
    BindText(_upsertProperty, 2, record.Text);
    BindText(_upsertProperty, 3, record.Time);
    return Step(_upsertProperty);
}

void SqliteAnalyticsBackend::RecordEvent(std::string_view name,
                                         std::span<const AnalyticsParameter> parameters) {
    Add({true, Now(), std::string(name), EventParametersJson(parameters)});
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
    // Statements are prepared once per connection and reused by every batch.
    // Records go in their order; a run of events goes in as few statements
    // as it can.
    bool ok = true;
    auto record = _pending.cbegin();
    while (ok && record != _pending.cend()) {
        if (!record->IsEvent) {
            ok = WriteUserProperty(*record);
            ++record;
            continue;
        }
        const auto runEnd = std::find_if(record, _pending.cend(),
                                         [](const Pending& next) { return !next.IsEvent; });
        while (ok && record != runEnd) {
            const auto rows =
                std::min(static_cast<std::size_t>(runEnd - record), MaxEventsPerInsert);
            ok = WriteEvents(record, rows);
            record += static_cast<std::ptrdiff_t>(rows);
            events += rows;
        }
    }
    if (!ok)
        failure = sqlite3_errmsg(_db);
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
