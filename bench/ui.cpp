// Cost of the per-frame UI and tween work: hit-testing a press against a
// screen, building the draw list, and advancing many running tweens.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/tweens/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace Engine;
using namespace Engine::UI;

namespace {

// A screen of `panels` panels, each with a grid of 10 labelled buttons.
std::shared_ptr<Canvas> BuildScreen(int panels) {
    // The canvas is built once, before the timed loop, so the benchmarks that use it measure only
    // work on a finished widget tree.
    auto canvas = Canvas::Create("Bench");
    for (int p = 0; p < panels; ++p) {
        auto& panel = canvas->AddChild<Panel>("Panel" + std::to_string(p));
        for (int b = 0; b < 10; ++b) {
            auto& button = panel.AddChild<Button>("Button" + std::to_string(b));
            // Buttons are 160 wide and set 180 apart, which leaves a gap of 20: button 0 starts at
            // 20, button 9 at 1640. Each panel's row starts only 10 lower than the one before
            // while buttons are 80 tall, so the rows of neighbouring panels overlap.
            button.SetLayout(RectTransform::TopLeft(20.0f + 180.0f * static_cast<float>(b),
                                                    20.0f + 10.0f * static_cast<float>(p), 160,
                                                    80));
            button.AddChild<Text>("Label", "Press").SetLayout(RectTransform::Stretch());
        }
    }
    return canvas;
}

void BM_HitTest(benchmark::State& state) {
    UiSystem ui;
    auto canvas = BuildScreen(static_cast<int>(state.range(0)));
    ui.AddCanvas(canvas);
    for (auto _ : state)
        benchmark::DoNotOptimize(ui.PressTarget({1000, 500}));
    // A panel brings itself, 10 buttons and 10 labels, so 21 widgets, and the canvas adds one: 5
    // panels make 106, 50 make 1051. Keep this in step with BuildScreen.
    state.counters["widgets"] = static_cast<double>(state.range(0) * 21 + 1);
}
BENCHMARK(BM_HitTest)->Arg(5)->Arg(50);

void BM_DrawList(benchmark::State& state) {
    UiSystem ui;
    auto canvas = BuildScreen(static_cast<int>(state.range(0)));
    ui.AddCanvas(canvas);
    for (auto _ : state)
        benchmark::DoNotOptimize(ui.BuildDrawList());
    state.counters["widgets"] = static_cast<double>(state.range(0) * 21 + 1);
}
BENCHMARK(BM_DrawList)->Arg(5)->Arg(50);

void BM_TweenUpdate(benchmark::State& state) {
    TweenManager tweens;
    auto n = static_cast<std::size_t>(state.range(0));
    // Sized once and not grown afterwards, because the tweens keep raw pointers to its elements
    // and a reallocation would leave them dangling.
    std::vector<float> values(n, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        float* v = &values[i];
        // Endless back-and-forth loops keep all n tweens running however many iterations are
        // timed; a tween that ended would make later updates cheaper.
        tweens.To<float>([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 1.0f)
            .SetLoops(-1, LoopType::Yoyo);
    }
    for (auto _ : state)
        tweens.Update(1.0f / 60.0f, 1.0f / 60.0f);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_TweenUpdate)->Arg(100)->Arg(1000);

}  // namespace
