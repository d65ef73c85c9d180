// Cost of the analytics pipeline: one LevelEnded-sized event through the
// adapter and an in-memory backend, and the SQLite backend's batched
// throughput.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analytics/firebase/FirebaseAnalyticsService.h"
#include "analytics/services/AnalyticsAggregationService.h"
#include "analytics/services/ParameterMap.h"
#include "engine/settings/InMemorySettingsStore.h"
#include "foundation/logging/PlatformLog.h"
#include "foundation/logging/TarnLogger.h"
#include "foundation/time/Clock.h"
#include "persistence/saving/SavingService.h"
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
