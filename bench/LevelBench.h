#pragma once

// The engine a level benchmark runs on: a manual clock that moves one
// 60 Hz frame at a time, a headless runtime with input, UI, tweens and
// physics, and, for a drawn run, a 1280 x 720 offscreen window the render
// system draws into (SDL_VIDEODRIVER=offscreen needs no X server).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/SdlWindow.h"
#include "engine/loop/HeadlessBackend.h"
#include "engine/loop/Runtime.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Gl.h"
#include "engine/render/RenderSystem.h"
#include "engine/setup/InteractionSystems.h"
#include "foundation/time/Clock.h"

class LevelBench {
public:
    static constexpr double FrameSeconds = 1.0 / 60.0;

    // Throws when a drawn run cannot open its offscreen window.
    explicit LevelBench(bool drawn)
        : _clock(std::make_shared<Tarn::Shared::ManualClock>(Tarn::Shared::Clock::UtcNow())),
          _scopedClock(_clock),
          _window(drawn ? OpenWindow() : nullptr),
          _runtime(std::make_unique<Engine::HeadlessBackend>(_clock, FrameSeconds), Options()) {
        Engine::InstallInteractionSystems(_runtime);
        Engine::PhysicsSystem::Install(_runtime);
        if (_window)
            _renderer = &Engine::RenderSystem::Install(_runtime, *_window);
    }

    Engine::Runtime& Runtime() { return _runtime; }
    // The render system of a drawn run, else null.
    Engine::RenderSystem* Renderer() const { return _renderer; }

    // One frame, with the drawing finished for a drawn run (the software
    // rasteriser does its work at the finish); its wall time in microseconds.
    double TimedFrame() {
        const auto start = std::chrono::steady_clock::now();
        _runtime.Frame();
        if (_window)
            glFinish();
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count();
    }

    // The value at fraction `q` (0..1) of the sorted values; 0 for none.
    static double Percentile(std::vector<double> values, double q) {
        if (values.empty())
            return 0;
        std::sort(values.begin(), values.end());
        const auto at = static_cast<std::size_t>(q * static_cast<double>(values.size()));
        return values[std::min(values.size() - 1, at)];
    }

    // The frame counters every level benchmark reports (p50, p99, max) and,
    // for a drawn run, the software rasteriser's thread count as its label.
    static void ReportFrames(benchmark::State& state, const std::vector<double>& micros,
                             bool drawn) {
        state.counters["frame_p50_us"] = Percentile(micros, 0.50);
        state.counters["frame_p99_us"] = Percentile(micros, 0.99);
        state.counters["frame_max_us"] = Percentile(micros, 1.0);
        if (drawn) {
            const char* threads = std::getenv("LP_NUM_THREADS");
            state.SetLabel(std::string("LP_NUM_THREADS=") + (threads ? threads : "default"));
        }
    }

private:
    static std::unique_ptr<Engine::SdlWindow> OpenWindow() {
        Engine::WindowOptions options;
        options.Width = 1280;
        options.Height = 720;
        options.Offscreen = true;
        return std::make_unique<Engine::SdlWindow>(options);
    }
    static Engine::EngineOptions Options() {
        Engine::EngineOptions options;
        options.RandomSeed = 7;
        options.CreateDataFolder = false;
        options.DataFolder = "/tmp/curbside-bench";
        return options;
    }

    std::shared_ptr<Tarn::Shared::ManualClock> _clock;
    Tarn::Shared::ScopedClock _scopedClock;
    std::unique_ptr<Engine::SdlWindow> _window;
    Engine::Runtime _runtime;
    Engine::RenderSystem* _renderer = nullptr;
};
