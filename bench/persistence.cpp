// Persistence costs: writing the identity record through the saving service,
// flushing a batch of changed settings to SQLite, and the usual alternative
// of rewriting the whole store as one file with an fsync after every change.
//
// The last benchmark reports "x_sqlite_flush": how many times longer the
// whole-file rewrites of the same 50 changes take than one SQLite flush
// (both benchmarks must run in the same invocation). The temporary folder is
// made under $TMPDIR (default /tmp); its file system decides the fsync cost.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "analytics/models/AnalyticsModel.h"
#include "engine/settings/InMemorySettingsStore.h"
#include "engine/settings/SqliteSettingsStore.h"
#include "foundation/logging/TarnLogger.h"
#include "persistence/json/SerializationExtension.h"
#include "persistence/saving/SavingService.h"

namespace {

constexpr int ChangedKeys = 50;
constexpr int OtherKeys = 100;

class TempFolder {
public:
    TempFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/curbside-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        _path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

Tarn::Models::AnalyticsModel Identity() {
    return Tarn::Models::AnalyticsModel(
        "0f8fad5b-d9cb-469f-a165-70867728950e", Tarn::Models::AcquisitionSourceModel::Organic(),
        {Tarn::Models::DeviceModel("3b241101-e2bb-4255-8caf-4136c566a962", "Desktop",
                                   "Debian GNU/Linux 12")});
}

// A store shaped like the game's: progress values, settings and the records.
template <class Store>
void Fill(Store& store) {
    for (int i = 0; i < OtherKeys; ++i) {
        store["UnlockCar" + std::to_string(i)] = "1";
    }
    store["Curbside-AnalyticsModel"] = Tarn::Shared::ToJsonWithType(Identity());
}

void BM_SaveDataIdentity(benchmark::State& state) {
    auto store = std::make_shared<Engine::InMemorySettingsStore>();
    Tarn::Services::SavingService service(std::make_shared<Tarn::Services::TarnLogger>(),
                                          "Curbside", store);
    const auto identity = Identity();
    service.SaveData(identity).Result();
    for (auto _ : state) {
        service.SaveData(identity).Result();
    }
}
BENCHMARK(BM_SaveDataIdentity)->Unit(benchmark::kMicrosecond);

double g_sqliteFlushSeconds = 0;

void BM_SqliteFlush50ChangedKeys(benchmark::State& state) {
    TempFolder folder;
    Engine::SqliteSettingsStore store(folder.Path());
    std::map<std::string, std::string> initial;
    Fill(initial);
    for (const auto& [key, value] : initial) {
        store.SetString(key, value);
    }
    store.Flush();
    int round = 0;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ++round;
        for (int i = 0; i < ChangedKeys; ++i) {
            store.SetInt("Key" + std::to_string(i), round);
        }
        if (!store.Flush()) {
            state.SkipWithError("flush failed");
            break;
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    g_sqliteFlushSeconds = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SqliteFlush50ChangedKeys)->Unit(benchmark::kMillisecond);

// Every change rewrites the whole store as one text file and syncs it.
void WriteWholeFile(const std::filesystem::path& path,
                    const std::map<std::string, std::string>& values) {
    std::string text;
    for (const auto& [key, value] : values) {
        text += key;
        text += '\t';
        text += value;
        text += '\n';
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw std::runtime_error("opening the preference file failed");
    }
    const bool written =
        ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
        ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        throw std::runtime_error("writing the preference file failed");
    }
}

void BM_WholeFileRewriteWithFsyncPerChange(benchmark::State& state) {
    TempFolder folder;
    const auto path = folder.Path() / "prefs.txt";
    std::map<std::string, std::string> values;
    Fill(values);
    int round = 0;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ++round;
        for (int i = 0; i < ChangedKeys; ++i) {
            values["Key" + std::to_string(i)] = std::to_string(round);
            WriteWholeFile(path, values);
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (g_sqliteFlushSeconds > 0) {
        state.counters["x_sqlite_flush"] =
            total / static_cast<double>(state.iterations()) / g_sqliteFlushSeconds;
    }
}
BENCHMARK(BM_WholeFileRewriteWithFsyncPerChange)->Unit(benchmark::kMillisecond);

}  // namespace
