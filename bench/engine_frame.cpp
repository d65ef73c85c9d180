// Headless frame cost of the engine core: an empty frame, and frames with
// many components that each do trivial work in Update (reported per
// component per frame).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/loop/HeadlessBackend.h"
#include "engine/loop/Runtime.h"

namespace {

class Ticker final : public Engine::Component {
public:
    void Update() override { Count += Step; }
    std::uint64_t Count = 0;
    std::uint64_t Step = 1;
};

Engine::EngineOptions BenchOptions() {
    Engine::EngineOptions options;
    options.RandomSeed = 1;
    options.CreateDataFolder = false;
    options.DataFolder = "/tmp/curbside-bench";
    return options;
}

void BM_EmptyFrame(benchmark::State& state) {
    Engine::Runtime runtime(std::make_unique<Engine::HeadlessBackend>(), BenchOptions());
    for (auto _ : state)
        runtime.Frame();
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_EmptyFrame);

// N components with Update, one per object (objects: true) or all on one object.
void BM_ComponentsFrame(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    const bool onePerObject = state.range(1) != 0;
    Engine::Runtime runtime(std::make_unique<Engine::HeadlessBackend>(), BenchOptions());
    Engine::Scene& scene = runtime.ActiveScene();
    Engine::GameObject* shared = onePerObject ? nullptr : &scene.CreateGameObject("Shared");
    for (int i = 0; i < count; ++i) {
        Engine::GameObject& owner =
            onePerObject ? scene.CreateGameObject("Ticker" + std::to_string(i)) : *shared;
        owner.AddComponent<Ticker>();
    }
    runtime.Frame();  // Start
    for (auto _ : state)
        runtime.Frame();
    // Seconds per component and frame (shown with an SI prefix: "5n" is 5 ns).
    state.counters["per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ComponentsFrame)
    ->Args({10000, 1})
    ->Args({10000, 0})
    ->ArgNames({"components", "one_per_object"});

}  // namespace
