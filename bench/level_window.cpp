// The busy lot (level 23, 29 parked cars) played by the autopilot in a
// 1280 x 720 window with its HUD, at each graphics quality level (0 Low,
// 1 Medium, 2 High, stored in the run's settings as the settings screen
// stores it): the cost of one frame, drawing and presenting included (p50,
// p99, max in microseconds). Needs a display; on a machine without one run it
// under Xvfb, and on Mesa's software rasteriser set its cores with
// LP_NUM_THREADS and taskset:
//   LP_NUM_THREADS=2 taskset -c 0,1 xvfb-run -s "-screen 0 1280x720x24"
//       build/release/bench/bench_level_window   (one line)
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/settings/SqliteSettingsStore.h"
#include "game/CommandLine.h"
#include "game/GameApp.h"

namespace {

// Seconds of each run: the drive through the lot to the bay's row.
constexpr const char* kSeconds = "20";

void PlayInWindow(benchmark::State& state) {
    const int quality = static_cast<int>(state.range(0));
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no display (run under Xvfb)");
        return;
    }
    const auto dataDir = std::filesystem::temp_directory_path() /
                         ("curbside-bench-window-" + std::to_string(quality));
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dataDir);
        {
            Engine::SqliteSettingsStore settings(dataDir);
            settings.SetInt("Quality", quality);
            settings.FlushAtExit(1.0);
        }
        state.ResumeTiming();
        GameApp app(CommandLine::Parse({"--autopilot", "--seed", "7", "--levels", "23-23",
                                        "--quit-after", kSeconds, "--data-dir", dataDir.string()}));
        if (app.Run() != 0) {
            state.SkipWithError("the run failed");
            return;
        }
        const auto& p = app.Profile();
        state.counters["frames"] = static_cast<double>(p.Frames());
        state.counters["frame_p50_us"] = p.QuantileMicros(0.50);
        state.counters["frame_p99_us"] = p.QuantileMicros(0.99);
        state.counters["frame_max_us"] = p.MaxMicros();
    }
    std::filesystem::remove_all(dataDir);
    const char* threads = std::getenv("LP_NUM_THREADS");
    state.SetLabel(std::string("LP_NUM_THREADS=") + (threads ? threads : "default"));
}

BENCHMARK(PlayInWindow)
    ->ArgName("quality")
    ->DenseRange(0, 2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
