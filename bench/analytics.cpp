// Cost of the analytics pipeline: one LevelEnded-sized event through the
// adapter and an in-memory backend, the SQLite backend's batched throughput,
// and the two texts every event is made into (the logged JSON map, the
// stored row). Each text has a *General twin: the way it was made before,
// through nlohmann::json values, kept here so one run shows both.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "analytics/firebase/FirebaseAnalyticsService.h"
#include "analytics/services/AnalyticsAggregationService.h"
#include "analytics/services/ParameterMap.h"
#include "engine/settings/InMemorySettingsStore.h"
#include "foundation/logging/PlatformLog.h"
#include "foundation/logging/TarnLogger.h"
#include "foundation/time/Clock.h"
#include "foundation/util/Overloaded.h"
#include "persistence/saving/SavingService.h"
#include "sdk/analytics/EventParametersJson.h"
#include "sdk/analytics/IsoTime.h"
#include "sdk/analytics/RecordingAnalyticsBackend.h"
#include "sdk/analytics/SqliteAnalyticsBackend.h"

namespace {

using Tarn::Services::ParameterMap;

// Takes every line and throws it away, so composing lines is measured but
// writing them is not.
class NullSink final : public Tarn::Shared::ILogSink {
public:
    void Write(Tarn::Shared::LogSeverity, std::string_view line) override {
        benchmark::DoNotOptimize(line.data());
    }
};

// The map LevelEnded sends: fourteen parameters of four kinds.
std::shared_ptr<const ParameterMap> LevelEndedMap() {
    return std::make_shared<const ParameterMap>(
        ParameterMap{{"LevelNumber", 12},
                     {"SelectedCar", std::string("Volt Runner")},
                     {"Victory", true},
                     {"HasAlreadyClearedLevel", false},
                     {"TimeSpent", 74},
                     {"TimesCarCrashed", 3},
                     {"TopSpeedKmh", 96},
                     {"AverageSpeedKmh", 37},
                     {"DistanceTraveledMeters", 812.5f},
                     {"TimesChangedToReverse", 4},
                     {"DistanceTraveledMetersInReverse", 22.75f},
                     {"DestructiblesHit", 9},
                     {"MayhemScore", 1450},
                     {"ExtraCash", 60}});
}

std::vector<Sdk::AnalyticsParameter> LevelEndedParameters() {
    std::vector<Sdk::AnalyticsParameter> list;
    const auto map = LevelEndedMap();
    for (const auto& [key, value] : *map) {
        if (const auto* s = std::get_if<std::string>(&value)) {
            list.push_back({key, *s});
        } else if (const auto* f = std::get_if<float>(&value)) {
            list.push_back({key, static_cast<double>(*f)});
        } else if (const auto* b = std::get_if<bool>(&value)) {
            list.push_back({key, std::int64_t{*b ? 1 : 0}});
        } else {
            list.push_back({key, std::int64_t{std::get<std::int32_t>(value)}});
        }
    }
    return list;
}

// The map's JSON text as it was made before: every key and value through a
// nlohmann::json value and its dump.
std::string GeneralValueJson(const Tarn::Services::ParameterValue& value) {
    const auto floatJson = [](auto v) -> std::string {
        if (std::isnan(v))
            return "\"NaN\"";
        if (std::isinf(v))
            return v > 0 ? "\"Infinity\"" : "\"-Infinity\"";
        std::string text = fmt::format("{}", v);
        if (text.find_first_of(".e") == std::string::npos)
            text += ".0";
        return text;
    };
    return std::visit(Tarn::Shared::Overloaded{
                          [](std::nullptr_t) -> std::string { return "null"; },
                          [](const std::string& s) -> std::string {
                              return nlohmann::json(s).dump(
                                  -1, ' ', false, nlohmann::json::error_handler_t::replace);
                          },
                          [](std::int32_t v) -> std::string { return std::to_string(v); },
                          [](std::int64_t v) -> std::string { return std::to_string(v); },
                          [&](float v) { return floatJson(v); },
                          [&](double v) { return floatJson(v); },
                          [](bool v) -> std::string { return v ? "true" : "false"; },
                      },
                      value);
}

std::string GeneralMapJson(const ParameterMap& map) {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : map) {
        if (!first)
            out += ',';
        first = false;
        out += GeneralValueJson(key);
        out += ':';
        out += GeneralValueJson(value);
    }
    out += '}';
    return out;
}

// The stored row's texts as they were made before: an ordered JSON object
// dumped, and the time through one format call.
std::string GeneralRowParameters(const std::vector<Sdk::AnalyticsParameter>& parameters) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& parameter : parameters) {
        std::visit(Tarn::Shared::Overloaded{
                       [&](double v) {
                           if (std::isnan(v))
                               object[parameter.Name] = "NaN";
                           else if (std::isinf(v))
                               object[parameter.Name] = v > 0 ? "Infinity" : "-Infinity";
                           else
                               object[parameter.Name] = v;
                       },
                       [&](const auto& v) { object[parameter.Name] = v; },
                   },
                   parameter.Value);
    }
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string GeneralIsoTime(const Tarn::Shared::DateTime& time) {
    using namespace std::chrono;
    const auto us = time.ToUniversalTime().Ticks;
    const auto days = floor<std::chrono::days>(us);
    const year_month_day date{sys_days{days}};
    const auto inDay = us - days;
    const auto h = duration_cast<hours>(inDay);
    const auto m = duration_cast<minutes>(inDay - h);
    const auto s = duration_cast<seconds>(inDay - h - m);
    const auto ms = duration_cast<milliseconds>(inDay - h - m - s);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                       h.count(), m.count(), s.count(), ms.count());
}

void MapJson(benchmark::State& state) {
    const auto map = LevelEndedMap();
    if (map->ToJson() != GeneralMapJson(*map))
        state.SkipWithError("the two JSON texts differ");
    for (auto _ : state)
        benchmark::DoNotOptimize(map->ToJson());
}
BENCHMARK(MapJson)->Unit(benchmark::kMicrosecond);

void MapJsonGeneral(benchmark::State& state) {
    const auto map = LevelEndedMap();
    for (auto _ : state)
        benchmark::DoNotOptimize(GeneralMapJson(*map));
}
BENCHMARK(MapJsonGeneral)->Unit(benchmark::kMicrosecond);

// The texts of one stored event row: its parameters and its time.
void RowTexts(benchmark::State& state) {
    const auto parameters = LevelEndedParameters();
    const auto now = Tarn::Shared::DateTime::Utc(2026, 3, 4, 5, 6, 7, 890);
    if (Sdk::EventParametersJson(parameters) != GeneralRowParameters(parameters) ||
        Sdk::FormatIsoUtc(now) != GeneralIsoTime(now))
        state.SkipWithError("the two row texts differ");
    for (auto _ : state) {
        benchmark::DoNotOptimize(Sdk::EventParametersJson(parameters));
        benchmark::DoNotOptimize(Sdk::FormatIsoUtc(now));
    }
}
BENCHMARK(RowTexts)->Unit(benchmark::kMicrosecond);

void RowTextsGeneral(benchmark::State& state) {
    const auto parameters = LevelEndedParameters();
    const auto now = Tarn::Shared::DateTime::Utc(2026, 3, 4, 5, 6, 7, 890);
    for (auto _ : state) {
        benchmark::DoNotOptimize(GeneralRowParameters(parameters));
        benchmark::DoNotOptimize(GeneralIsoTime(now));
    }
}
BENCHMARK(RowTextsGeneral)->Unit(benchmark::kMicrosecond);

void AdapterSendEvent(benchmark::State& state) {
    Tarn::Shared::ScopedLogSink sink(std::make_shared<NullSink>());
    auto backend = std::make_shared<Sdk::RecordingAnalyticsBackend>();
    backend->SetAnalyticsCollectionEnabled(true);
    Tarn::Services::FirebaseAnalyticsService adapter(std::make_shared<Tarn::Services::TarnLogger>(),
                                                     backend);
    const auto map = LevelEndedMap();
    for (auto _ : state) {
        benchmark::DoNotOptimize(adapter.SendEvent("LevelEnded", *map));
        if (backend->Events().size() >= 4096)
            backend->Clear();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(AdapterSendEvent)->Unit(benchmark::kMicrosecond);

// One LevelEnded-sized event through the aggregation service (spam watch,
// validation, recently-sent log, its log line), the adapter (conversion, its
// log line) and an in-memory backend.
void ServiceSendEvent(benchmark::State& state) {
    Tarn::Shared::ScopedLogSink sink(std::make_shared<NullSink>());
    auto clock = std::make_shared<Tarn::Shared::ManualClock>();
    Tarn::Shared::ScopedClock scopedClock(clock);
    auto logger = std::make_shared<Tarn::Services::TarnLogger>();
    auto backend = std::make_shared<Sdk::RecordingAnalyticsBackend>();
    backend->SetAnalyticsCollectionEnabled(true);
    auto adapter = std::make_shared<Tarn::Services::FirebaseAnalyticsService>(logger, backend);
    auto saving = std::make_shared<Tarn::Services::SavingService>(
        logger, "Curbside", std::make_shared<Engine::InMemorySettingsStore>());
    // Forced collection: sending from the start, as after synchronization.
    Tarn::Services::AnalyticsAggregationService service(
        {adapter}, Tarn::Models::DeviceModel("device", "hardware", "os"), logger, saving, true);
    const auto map = LevelEndedMap();
    int sent = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(service.SendEvent("LevelEnded", map));
        // A level a second keeps the spam watch quiet, as in play.
        if (++sent % 50 == 0)
            clock->AdvanceSeconds(61);
        if (backend->Events().size() >= 4096)
            backend->Clear();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ServiceSendEvent)->Unit(benchmark::kMicrosecond);

// Events per second into analytics.db: `batch` events recorded, then one
// flush (one transaction) writes them.
void SqliteBackendBatchedThroughput(benchmark::State& state) {
    Tarn::Shared::ScopedLogSink sink(std::make_shared<NullSink>());
    // A clock that stands still, so only the explicit flush writes.
    Tarn::Shared::ScopedClock clock(std::make_shared<Tarn::Shared::ManualClock>());
    std::string pattern =
        (std::filesystem::temp_directory_path() / "curbside-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path folder = pattern;
    const auto batch = static_cast<int>(state.range(0));
    const auto parameters = LevelEndedParameters();
    {
        Sdk::SqliteAnalyticsBackend backend(folder);
        backend.SetAnalyticsCollectionEnabled(true);
        for (auto _ : state) {
            for (int i = 0; i < batch; ++i)
                backend.LogEvent("LevelEnded", parameters);
            if (!backend.Flush())
                state.SkipWithError("flush failed");
        }
    }
    std::filesystem::remove_all(folder);
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(SqliteBackendBatchedThroughput)
    ->Arg(1)
    ->Arg(60)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
