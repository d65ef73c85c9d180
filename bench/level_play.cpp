// The heaviest levels played headless by the autopilot, start to parked:
// real-time factor (game seconds per wall second) and the cost of one frame
// (p50, p99, max in microseconds). "Drawn" runs also render every frame into
// an offscreen buffer, as a window would show it. Each run keeps its
// settings and analytics in a fresh temporary data folder (a first start).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "game/CommandLine.h"
#include "game/GameApp.h"

namespace {

// A fresh folder under the system's temporary folder, removed with its files.
class TempDataFolder {
public:
    TempDataFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "curbside-bench-level-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::system_error(errno, std::generic_category(), "mkdtemp");
        _path = pattern;
    }
    ~TempDataFolder() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;
    std::string Path() const { return _path.string(); }

private:
    std::filesystem::path _path;
};

void PlayLevel(benchmark::State& state, int level, bool drawn) {
    std::vector<std::string> args = {"--headless", "--autopilot", "--seed",
                                     "7",          "--level",     std::to_string(level)};
    if (drawn) {
        args.push_back("--offscreen");
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto data = std::make_unique<TempDataFolder>();
        std::vector<std::string> runArgs = args;
        runArgs.insert(runArgs.end(), {"--data-dir", data->Path()});
        state.ResumeTiming();
        GameApp app(CommandLine::Parse(runArgs));
        const int code = app.Run();
        state.PauseTiming();
        data.reset();
        state.ResumeTiming();
        if (code != 0) {
            state.SkipWithError("the level was not completed");
            return;
        }
        const auto& p = app.Profile();
        state.counters["frames"] = static_cast<double>(p.Frames());
        state.counters["realtime_x"] = p.RealTimeFactor();
        state.counters["frame_p50_us"] = p.QuantileMicros(0.50);
        state.counters["frame_p99_us"] = p.QuantileMicros(0.99);
        state.counters["frame_max_us"] = p.MaxMicros();
    }
}

// 23: the busy lot (29 parked cars); 30: the grand finale (a long route round a block).
BENCHMARK_CAPTURE(PlayLevel, BusyLot, 23, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlayLevel, GrandFinale, 30, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlayLevel, BusyLotDrawn, 23, true)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
