#pragma once

// The window a drawing benchmark draws its frames into: a real window when
// there is a display (under Xvfb the present and the X server's copy are
// part of each frame), else an offscreen buffer, where a finish stands in for
// the present. No vsync: frames run as fast as they can be drawn.

#include <benchmark/benchmark.h>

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

}  // namespace DrawnBench
