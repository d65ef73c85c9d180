#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/analytics/AnalyticsBackendBase.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Sdk {

// The local analytics backend: accepted events and user properties go to the
// SQLite database "analytics.db" in the data folder, where a developer can
// watch them with sqlite3:
//     events(id, time, name, parameters)      one row per event, parameters
//                                              as a JSON object in order
//     user_properties(name, value, time)      one row per property, last
//                                              value wins
// Writes are batched: records wait in memory and one transaction writes them
// all, at the latest FlushIntervalSeconds after the first of them (checked
// whenever something is recorded and by FlushIfDue once per frame), on Flush
// and on destruction (quit). With crash reporting switched on, uncaught
// exceptions leave a crash report file in the data folder.
//
// A database that cannot be opened or written is reported with one error line;
// records then wait in memory (at most MaxPendingRecords, the oldest going
// first) and every later flush tries again. Nothing here stops the game.
class SqliteAnalyticsBackend final : public AnalyticsBackendBase {
public:
    struct Options {
        DependencyStatus Status = DependencyStatus::Available;
        double FlushIntervalSeconds = 1.0;
        std::size_t MaxPendingRecords = 10000;
        // When set, the database may not grow past this many pages (SQLite's
        // max_page_count): writes beyond it fail as on a full disk.
        std::size_t MaxDatabasePages = 0;
    };

    static constexpr std::string_view DatabaseFileName = "analytics.db";
    // Events one insert statement writes at most.
    static constexpr std::size_t MaxEventsPerInsert = 32;

    explicit SqliteAnalyticsBackend(std::filesystem::path dataFolder);
    SqliteAnalyticsBackend(std::filesystem::path dataFolder, Options options);
    ~SqliteAnalyticsBackend() override;
    SqliteAnalyticsBackend(const SqliteAnalyticsBackend&) = delete;
    SqliteAnalyticsBackend& operator=(const SqliteAnalyticsBackend&) = delete;

    const std::filesystem::path& DataFolder() const { return _dataFolder; }
    std::filesystem::path DatabasePath() const { return _dataFolder / DatabaseFileName; }
    bool IsOpen() const { return _db != nullptr; }

    // Writes everything waiting in one transaction. True when nothing is left
    // waiting.
    bool Flush();
    // Flushes when records have waited FlushIntervalSeconds (monotonic seconds,
    // as the engine's frame clock gives them). True when it flushed.
    bool FlushIfDue(double nowSeconds);

    std::size_t PendingCount() const { return _pending.size(); }
    std::size_t WrittenEventCount() const { return _writtenEvents; }
    std::size_t DroppedPendingCount() const { return _droppedPending; }

protected:
    void RecordEvent(std::string_view name,
                     std::span<const AnalyticsParameter> parameters) override;
    void RecordUserProperty(std::string_view name, std::string_view value) override;
    void OnFatalCrashReportingChanged(bool enabled) override;

private:
    struct Pending {
        bool IsEvent = true;
        std::string Time;
        std::string Name;
        std::string Text;  // parameters JSON, or the property value
    };

    void Open();
    void Close();
    // The insert of `rows` events (1 to MaxEventsPerInsert), prepared on first
    // use; null when it cannot be prepared.
    sqlite3_stmt* InsertEvents(std::size_t rows);
    bool WriteEvents(std::deque<Pending>::const_iterator first, std::size_t rows);
    bool WriteUserProperty(const Pending& record);
    void Add(Pending record);
    // Writes everything waiting in one transaction; on failure `problem` says why.
    bool WriteBatch(std::string& problem);

    std::filesystem::path _dataFolder;
    Options _options;
    sqlite3* _db = nullptr;
    std::array<sqlite3_stmt*, MaxEventsPerInsert> _insertEvents{};
    sqlite3_stmt* _upsertProperty = nullptr;
    std::deque<Pending> _pending;
    std::optional<double> _pendingSince;
    std::size_t _writtenEvents = 0;
    std::size_t _droppedPending = 0;
    bool _ownsCrashReporter = false;
    bool _reportedWriteFailure = false;
    bool _reportedOpenFailure = false;
};

}  // namespace Sdk
