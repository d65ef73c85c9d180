// Cost of the foundation's hot paths: composing and writing log lines, and
// building and testing text options.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "foundation/logging/PlatformLog.h"
#include "foundation/logging/TarnLogger.h"
#include "foundation/logging/TarnLoggerExtensions.h"
#include "foundation/option/Option.h"

namespace {

// Takes every line and throws it away, so only composing is measured.
class NullSink final : public Tarn::Shared::ILogSink {
public:
    // Passing the pointer to DoNotOptimize makes the finished line count as used, so the compiler
    // has no ground to drop the work of composing it.
    void Write(Tarn::Shared::LogSeverity, std::string_view line) override {
        benchmark::DoNotOptimize(line.data());
    }
};

// 1,000,000 lines per run; the time per iteration is the time per line.
void LogLinesToNullSink(benchmark::State& state) {
    Tarn::Shared::ScopedLogSink sink(std::make_shared<NullSink>());
    Tarn::Services::TarnLogger logger;
    // Built once, outside the loop, so making this string is not part of the time per line.
    const std::string message = "Sending event - Name: LevelStarted Payload: {\"Level\":3}";
    for (auto _ : state) {
        Tarn::Services::TarnLoggerExtensions::LogMessage(logger, message, "SendEvent");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LogLinesToNullSink)->Iterations(1'000'000)->Unit(benchmark::kNanosecond);

// The text here is a literal, while the plain run passes a ready std::string, and the two differ
// in length. The gap between the two results is therefore not the cost of colour alone.
void LogColouredLinesToNullSink(benchmark::State& state) {
    Tarn::Shared::ScopedLogSink sink(std::make_shared<NullSink>());
    Tarn::Services::TarnLogger logger;
    for (auto _ : state) {
        Tarn::Services::TarnLoggerExtensions::LogMessageBlue(
            logger, "Setting analytics player property Level:3", "SetPlayerProperty");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LogColouredLinesToNullSink)->Iterations(1'000'000)->Unit(benchmark::kNanosecond);

void OptionStringConstruction(benchmark::State& state) {
    const std::string text = "a text long enough to leave the small-string buffer";
    for (auto _ : state) {
        // The source is const, so its 51 characters are copied, not moved. The option dies at the
        // end of each pass, so the time covers destruction as well as construction.
        Tarn::Shared::Option<std::string> option(text);
        benchmark::DoNotOptimize(option);
    }
}
BENCHMARK(OptionStringConstruction)->Unit(benchmark::kNanosecond);

void OptionStringHasValue(benchmark::State& state) {
    Tarn::Shared::Option<std::string> some("value");
    Tarn::Shared::Option<std::string> none;
    for (auto _ : state) {
        // Both options are made opaque on each pass; otherwise the compiler could work out the
        // answer once and leave an empty loop.
        benchmark::DoNotOptimize(some);
        benchmark::DoNotOptimize(none);
        // The first test is true, so && goes on to the second and both calls are timed.
        bool has = some.HasValue() && !none.HasValue();
        benchmark::DoNotOptimize(has);
    }
}
BENCHMARK(OptionStringHasValue)->Unit(benchmark::kNanosecond);

}  // namespace
