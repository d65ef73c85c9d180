// What drawing the level's HUD costs the GL: the panels, pills, buttons and
// labels of the in-level screen at their 1280 x 720 places (rounded, blended
// over the frame) drawn by the UI renderer, each frame cleared and finished
// (offscreen) or presented (in a window). Arg 0 draws the panels square, to
// show what their rounding costs:
//   LP_NUM_THREADS=2 taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24"
//       build/release/bench/bench_ui_draw         (one line)
// Without a display it runs offscreen.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "DrawnBenchWindow.h"
#include "engine/backend/SdlWindow.h"
#include "engine/render/Gl.h"
#include "engine/render/UiRenderer.h"

using namespace Engine;

namespace {

struct Panel {
    Rect Box;  // canvas units (1920 x 1080)
    float Radius;
    float Alpha;
    const char* Label;
};

// The level HUD as it stands on level 23: badges, the banner, the view and
// pause buttons, the wheels badge, the direction pill and the touch pedals.
const Panel kHud[] = {
    {{40, 36, 230, 96}, 48, 0.86f, "LVL  23"},       {{286, 36, 180, 96}, 48, 0.86f, "00:11"},
    {{1453, 36, 190, 96}, 24, 1.0f, "View (C)"},     {{1660, 36, 220, 96}, 24, 1.0f, "Pause (Esc)"},
    {{1453, 151, 426, 96}, 48, 0.86f, "MAYHEM  0"},  {{40, 156, 170, 276}, 138, 0.86f, "WHEELS"},
    {{253, 393, 132, 132}, 66, 0.82f, nullptr},      {{244, 528, 150, 52}, 26, 0.86f, "44 m"},
    {{60, 800, 220, 220}, 36, 0.78f, nullptr},       {{310, 800, 220, 220}, 36, 0.78f, nullptr},
    {{1680, 630, 190, 400}, 36, 0.78f, "GAS"},       {{1420, 800, 230, 230}, 36, 0.78f, "BRAKE"},
    {{1420, 650, 230, 120}, 36, 0.78f, "HANDBRAKE"}, {{480, 0, 960, 150}, 16, 1.0f, nullptr},
    {{504, 50, 170, 52}, 16, 1.0f, "Test Ad"},
};

void BM_HudDraw(benchmark::State& state) {
    const bool rounded = state.range(0) != 0;
    auto window = DrawnBench::OpenWindow(state, 1280, 720);
    if (!window)
        return;
    UiRenderer ui;
    TextStyle label;
    label.Size = 40;
    label.Bold = true;
    auto frame = [&] {
        glViewport(0, 0, 1280, 720);
        glClearColor(0.4f, 0.45f, 0.5f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ui.BeginFrame(1280, 720);
        for (const Panel& p : kHud) {
            ui.FillRect(p.Box, Color{0.13f, 0.16f, 0.22f, p.Alpha}, rounded ? p.Radius : 0);
            if (p.Label != nullptr)
                ui.Text(p.Box, p.Label, label);
        }
        ui.EndFrame();
        DrawnBench::EndFrame(*window);
    };
    for (int i = 0; i < 5; ++i)
        frame();  // the first frames build the driver's code for this state
    DrawnBench::TimedFrames(state, frame);
    state.counters["ui_draw_calls"] = ui.DrawCalls();
    state.SetLabel(DrawnBench::Label(*window));
}

BENCHMARK(BM_HudDraw)
    ->ArgName("rounded")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace
