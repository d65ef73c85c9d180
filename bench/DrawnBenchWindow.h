#pragma once

// The window a drawing benchmark draws its frames into: a real window when
// there is a display (under Xvfb the present and the X server's copy are
// part of each frame), else an offscreen buffer, where a finish stands in for
// the present. No vsync: frames run as fast as they can be drawn.

#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/backend/SdlWindow.h"
#include "engine/render/Gl.h"

namespace DrawnBench {

// The window, or nullptr after telling `state` why there is none.
inline std::unique_ptr<Engine::SdlWindow> OpenWindow(benchmark::State& state, int width,
                                                     int height) {
    Engine::WindowOptions options;
    options.Width = width;
    options.Height = height;
    options.VSync = false;
    options.Offscreen = std::getenv("DISPLAY") == nullptr;
    try {
        return std::make_unique<Engine::SdlWindow>(options);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return nullptr;
    }
}

// Ends a frame: shown in the window, or finished offscreen.
inline void EndFrame(Engine::SdlWindow& window) {
    if (window.IsOffscreen())
        glFinish();
    else
        window.Present();
}

// "window" or "offscreen", and the software rasteriser's thread count.
inline std::string Label(const Engine::SdlWindow& window) {
    const char* threads = std::getenv("LP_NUM_THREADS");
    return std::string(window.IsOffscreen() ? "offscreen" : "window") +
           ", LP_NUM_THREADS=" + (threads ? threads : "default");
}

// The CPU time of every thread of the process so far, in milliseconds: the
// software rasteriser's threads included. Steadier on a shared machine than
// the wall time, which also counts waiting for a core.
inline double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Runs `frame` for each iteration of `state` and sets the counter
// "process_cpu_ms": the process's CPU time per frame.
template <class F>
void TimedFrames(benchmark::State& state, F&& frame) {
    const double start = ProcessCpuMs();
    for (auto _ : state)
        frame();
    if (state.iterations() > 0)
        state.counters["process_cpu_ms"] =
            (ProcessCpuMs() - start) / static_cast<double>(state.iterations());
}

}  // namespace DrawnBench
