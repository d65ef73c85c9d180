// Cost of the task model: a long chain of tasks that each await the one
// before (created, awaited and completed), and one Yield round trip through
// the main-loop scheduler.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "foundation/tasks/MainLoopScheduler.h"
#include "foundation/tasks/Task.h"
#include "foundation/tasks/TaskCompletionSource.h"

using namespace Tarn::Shared;

namespace {

Task<std::int64_t> AddOne(Task<std::int64_t> previous) {
    co_return co_await previous + 1;
}

// Builds a chain of `length` suspended tasks over an unfinished source, then
// finishes the source, which finishes the whole chain.
void BM_ChainedTasks(benchmark::State& state) {
    const auto length = static_cast<std::int64_t>(state.range(0));
    ScopedMainLoopScheduler scheduler;
    for (auto _ : state) {
        TaskCompletionSource<std::int64_t> source;
        Task<std::int64_t> top = source.GetTask();
        for (std::int64_t i = 0; i < length; ++i)
            top = AddOne(top);
        source.SetResult(0);
        if (!top.IsCompletedSuccessfully() || top.Result() != length) {
            state.SkipWithError("the chain did not finish");
            break;
        }
        benchmark::DoNotOptimize(top);
    }
    state.SetItemsProcessed(state.iterations() * length);
    state.counters["per_task"] = benchmark::Counter(
        static_cast<double>(length),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChainedTasks)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

Task<> YieldForever(const bool* stop, std::int64_t* resumptions) {
    while (!*stop) {
        co_await Yield();
        ++*resumptions;
    }
}

// One pass that resumes one yielded task, which yields again.
void BM_YieldRoundTrip(benchmark::State& state) {
    ScopedMainLoopScheduler scheduler;
    bool stop = false;
    std::int64_t resumptions = 0;
    auto task = YieldForever(&stop, &resumptions);
    for (auto _ : state) {
        scheduler.RunPass();
    }
    stop = true;
    scheduler.RunPass();
    if (!task.IsCompleted() || resumptions != static_cast<std::int64_t>(state.iterations()) + 1) {
        state.SkipWithError("the yielded task was not resumed once per pass");
    }
}
BENCHMARK(BM_YieldRoundTrip);

}  // namespace
