#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/tasks/Delay.h"
#include "foundation/tasks/TaskCompletionSource.h"
#include "foundation/tasks/TaskExtension.h"
#include "foundation/tasks/TaskTestSupport.h"

using namespace Tarn::Shared;
using namespace std::chrono_literals;

namespace {

// The task sources, found next to this test in the source tree.
std::filesystem::path TaskSources() {
    auto here = std::filesystem::path(__FILE__).parent_path();  // tests/foundation/tasks
    return here.parent_path().parent_path().parent_path() / "src" / "foundation" / "tasks";
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Nothing in the task model may sleep, start a thread, take a lock or use a
// timer. Comments are skipped: they may say so.
TEST(NoBlocking, TheTaskSourcesUseNoSleepThreadLockOrTimer) {
    const std::vector<std::string> forbidden = {
        "<thread>",    "<mutex>",     "<shared_mutex>", "<condition_variable>",
        "<future>",    "<semaphore>", "<latch>",        "<barrier>",
        "std::thread", "jthread",     "sleep_for",      "sleep_until",
        "usleep",      "nanosleep",   "sleep(",         "mutex",
        "lock_guard",  "unique_lock", "scoped_lock",    "std::async",
        "pthread",     "timer",       "sdl_delay",      "condition_variable",
        "atomic",      "wait_for",    "wait_until",
    };
    const auto folder = TaskSources();
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const auto ext = entry.path().extension();
        if (ext != ".h" && ext != ".cpp")
            continue;
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            auto code = Lower(line.substr(0, line.find("//")));
            for (const auto& word : forbidden) {
                EXPECT_EQ(code.find(word), std::string::npos)
                    << entry.path().filename() << ":" << number << " uses " << word << ": " << line;
            }
        }
    }
    EXPECT_GE(files, 10) << "the task sources were not found";
}

// (Capturing lambdas are bound to a name before co_await: g++ 12 destroys a
// closure built inside a co_await expression twice.)

// Every wait over work that never finishes is resumed exactly once per pass
// and stays waiting: one poll per pass, no busy loop, nothing else queued.
TEST(NoBlocking, EveryWaitCostsOnePollPerPass) {
    using Factory = std::function<Task<>(Task<int>, CancellationToken)>;
    struct Case {
        std::string Name;
        Factory Start;
    };
    auto plain = [](Task<int> t) -> Task<> { (void)co_await t; };
    std::vector<Case> cases;
    auto add = [&cases](std::string name, Factory start) {
        cases.push_back({std::move(name), std::move(start)});
    };
    add("WhenAll",
        [](Task<int> t, CancellationToken ct) -> Task<> { (void)co_await WhenAll(ct, t); });
    add("WhenAllWithMapping", [](Task<int> t, CancellationToken ct) -> Task<> {
        co_await WhenAllWithMapping(t, t, ct, [](int a, int b) { return a + b; });
    });
    add("WithTimeout", [](Task<int> t, CancellationToken ct) -> Task<> {
        co_await WithTimeout(t, 1h, ct, "Test");
    });
    add("WithCancel", [plain](Task<int> t, CancellationToken ct) -> Task<> {
        co_await WithCancel(plain(t), ct);
    });
    add("WithCancel<T>",
        [](Task<int> t, CancellationToken ct) -> Task<> { co_await WithCancel(t, ct, "Test"); });
    add("ToMappedTask", [](Task<int> t, CancellationToken ct) -> Task<> {
        co_await ToMappedTask(t, ct, [](int v) { return v; });
    });
    add("WaitUntil", [](Task<int> t, CancellationToken ct) -> Task<> {
        auto finished = [t] { return t.IsCompleted(); };
        co_await WaitUntil(finished, ct);
    });
    add("WaitUntil+timeout", [](Task<int> t, CancellationToken ct) -> Task<> {
        auto finished = [t] { return t.IsCompleted(); };
        co_await WaitUntil(finished, ct, 1h);
    });
    add("ToTask", [](Task<int> t, CancellationToken ct) -> Task<> {
        auto running = [t] { return !t.IsCompleted(); };
        co_await ToTask(running, ct);
    });
    add("Delay", [](Task<int>, CancellationToken ct) -> Task<> { co_await Delay(3600000, ct); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TaskTests::TaskWorld world;
        TaskCompletionSource<int> never;
        CancellationTokenSource source;
        auto waiting = c.Start(never.GetTask(), source.Token());
        for (int pass = 0; pass < 5; ++pass) {
            EXPECT_EQ(world.RunPass(), 1u);
            EXPECT_FALSE(waiting.IsCompleted());
        }
        // And the wait ends with the token, at the next poll.
        source.Cancel();
        world.RunPass();
        EXPECT_TRUE(waiting.IsCanceled());
        EXPECT_EQ(world.Scheduler.Scheduler().PendingCount(), 0u);
    }
}

}  // namespace
