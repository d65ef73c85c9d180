// Process start to the first playable frame of a returning player, headless:
// the real program boots (services, stored identity, analytics synchronized)
// and opens the main menu, which it has built by its second frame. Wall time
// of the whole process, spawn to exit.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

int RunGame(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string binary = CURBSIDE_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> copies = args;
    for (auto& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ) == 0)
        waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ReturningPlayerStart(benchmark::State& state) {
    const auto data = std::filesystem::temp_directory_path() /
                      ("curbside-bench-start-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    // The first run makes the identity and accepts the privacy policy.
    if (RunGame({"--headless", "--level", "1", "--autopilot", "--data-dir", data.string()}) != 0) {
        state.SkipWithError("the first run failed");
        return;
    }
    for (auto _ : state) {
        if (RunGame({"--headless", "--frames", "2", "--data-dir", data.string()}) != 0) {
            state.SkipWithError("the returning run failed");
            break;
        }
    }
    std::filesystem::remove_all(data);
}

BENCHMARK(ReturningPlayerStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
