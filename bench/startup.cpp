// Start-up and peak memory of the real program, each run a fresh process.
//
// FirstDrawnFrame: process start to the end of the first drawn frame (the
// boot scene's loading screen), as the game's own `--profile` line reports
// it; offscreen (--headless --offscreen) and windowed. "first_run" boots with
// an empty data folder (nothing cached yet), "returning" with the folder a
// first run left (one that played a level and drew). Its process-clock
// origin is exact to 10 ms (the figure is never too short).
// PeakMemory: the largest resident size of a run that boots and plays level
// 23 with the autopilot for 20 s, from the kernel's account of the child; on
// a first run and a returning one.
// ReturningPlayerStart: spawn to exit of a headless boot to the menu.
//
// Windowed runs need a display; on a machine without one run the benchmark
// under Xvfb, and on Mesa's software rasteriser set its cores:
//   LP_NUM_THREADS=2 taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24"
//       build/release/bench/bench_startup   (one line)
// CURBSIDE_BENCH_BINARY=PATH times another build of the game (for a figure
// before a change, in the same sitting).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string Binary() {
    const char* other = std::getenv("CURBSIDE_BENCH_BINARY");
    return other != nullptr && *other != '\0' ? other : CURBSIDE_BINARY;
}

struct Outcome {
    int Exit = -1;
    std::string Out;    // what the game printed on stdout
    double PeakMb = 0;  // its largest resident size
};

// Runs the game to its end with `args`; stderr is dropped.
Outcome RunGame(const std::vector<std::string>& args) {
    Outcome outcome;
    std::string binary = Binary();
    std::vector<std::string> copies = args;
    std::vector<char*> argv{binary.data()};
    for (auto& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0)
        return outcome;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const bool spawned =
        posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0)
        outcome.Out.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    if (!spawned)
        return outcome;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid) {
        outcome.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.PeakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes
    }
    return outcome;
}

std::optional<double> FirstDrawnMs(const std::string& out) {
    static const std::regex figure("first drawn frame ([0-9.]+) ms after start");
    std::smatch match;
    if (!std::regex_search(out, match, figure))
        return std::nullopt;
    return std::stod(match[1].str());
}

std::filesystem::path TempFolder(const std::string& name) {
    return std::filesystem::temp_directory_path() /
           ("curbside-bench-" + name + "-" + std::to_string(::getpid()));
}

bool NeedsDisplay(benchmark::State& state, bool windowed) {
    if (windowed && std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no display (run under Xvfb)");
        return true;
    }
    return false;
}

std::vector<std::string> WithMode(std::vector<std::string> args, bool windowed) {
    if (!windowed) {
        args.insert(args.begin(), "--offscreen");
        args.insert(args.begin(), "--headless");
    }
    return args;
}

// range(0): 0 offscreen, 1 windowed; range(1): 0 first run, 1 returning.
void FirstDrawnFrame(benchmark::State& state) {
    const bool windowed = state.range(0) == 1;
    const bool returning = state.range(1) == 1;
    if (NeedsDisplay(state, windowed))
        return;
    const auto data = TempFolder("first-frame");
    std::filesystem::remove_all(data);
    if (returning) {
        // A first run makes the identity, accepts the privacy policy and
        // leaves whatever the game keeps between runs.
        // One frame drawn the same way leaves what a drawing run keeps (the
        // glyph atlas, the driver's linked shaders), as a player's first
        // run would.
        if (RunGame({"--headless", "--level", "1", "--autopilot", "--data-dir", data.string()})
                    .Exit != 0 ||
            RunGame(WithMode({"--frames", "1", "--data-dir", data.string()}, windowed)).Exit != 0) {
            state.SkipWithError("the first run failed");
            return;
        }
    }
    for (auto _ : state) {
        if (!returning)
            std::filesystem::remove_all(data);
        Outcome run = RunGame(
            WithMode({"--frames", "1", "--profile", "--data-dir", data.string()}, windowed));
        auto ms = FirstDrawnMs(run.Out);
        if (run.Exit != 0 || !ms) {
            state.SkipWithError("the run failed or drew no frame");
            break;
        }
        state.SetIterationTime(*ms / 1000.0);
        state.counters["peak_MB"] = run.PeakMb;
    }
    std::filesystem::remove_all(data);
    state.SetLabel(std::string(windowed ? "windowed" : "offscreen") +
                   (returning ? ", returning" : ", first run"));
}

BENCHMARK(FirstDrawnFrame)
    ->ArgNames({"windowed", "returning"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// range(0): 0 offscreen, 1 windowed; range(1): 0 first run, 1 returning.
void PeakMemory(benchmark::State& state) {
    const bool windowed = state.range(0) == 1;
    const bool returning = state.range(1) == 1;
    if (NeedsDisplay(state, windowed))
        return;
    const auto data = TempFolder("peak-memory");
    auto playFor = [&](const char* seconds) {
        return WithMode({"--autopilot", "--seed", "7", "--levels", "23-23", "--quit-after",
                         seconds, "--data-dir", data.string()},
                        windowed);
    };
    const std::vector<std::string> args = playFor("20");
    std::filesystem::remove_all(data);
    if (returning) {
        // A first run leaves what the game keeps between runs (the glyph
        // atlas, the driver's linked shaders).
        if (RunGame(playFor("3")).PeakMb <= 0) {
            state.SkipWithError("the first run failed");
            return;
        }
    }
    for (auto _ : state) {
        if (!returning)
            std::filesystem::remove_all(data);
        Outcome run = RunGame(args);
        // Level 23 is not over in 20 s: the run ends at its time limit.
        if (run.PeakMb <= 0) {
            state.SkipWithError("the run failed");
            break;
        }
        state.counters["peak_MB"] = run.PeakMb;
    }
    std::filesystem::remove_all(data);
    state.SetLabel(std::string(windowed ? "windowed" : "offscreen") +
                   (returning ? ", returning" : ", first run"));
}

BENCHMARK(PeakMemory)
    ->ArgNames({"windowed", "returning"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Spawn to exit of a returning player's headless boot to the main menu,
// which the game has built by its second frame (nothing is drawn).
void ReturningPlayerStart(benchmark::State& state) {
    const auto data = TempFolder("start");
    std::filesystem::remove_all(data);
    if (RunGame({"--headless", "--level", "1", "--autopilot", "--data-dir", data.string()}).Exit !=
        0) {
        state.SkipWithError("the first run failed");
        return;
    }
    for (auto _ : state) {
        if (RunGame({"--headless", "--frames", "2", "--data-dir", data.string()}).Exit != 0) {
            state.SkipWithError("the returning run failed");
            break;
        }
    }
    std::filesystem::remove_all(data);
}

BENCHMARK(ReturningPlayerStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
