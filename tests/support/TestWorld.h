#pragma once

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <unistd.h>

#include "engine/core/GameObject.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/loop/HeadlessBackend.h"
#include "engine/loop/Runtime.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/SceneManager.h"
#include "foundation/errors/Exceptions.h"
#include "foundation/time/Clock.h"
#include "support/UiTestHelpers.h"

namespace TestSupport {

struct TestWorldOptions {
    double FrameSeconds = 1.0 / 60.0;
    std::uint64_t Seed = 12345;
    Tarn::Shared::DateTime StartUtc = Tarn::Shared::DateTime::Utc(2026, 1, 1);
    // Install the engine systems before any scene is built: input, UI,
    // tweens and audio (see Interaction in UiTestHelpers.h); physics.
    bool InstallInteraction = false;
    bool InstallPhysics = false;
    // Starting point for the engine settings; TestWorld fills in the data
    // folder, the seed and the link opener unless they are set here.
    Engine::EngineOptions Engine;
};

// A headless engine instance for tests: a manual wall clock (installed as
// the process clock for the life of the world), a fixed frame time, a fresh
// temporary data folder (removed afterwards), a fixed random seed, and links
// recorded instead of opened.
//
//   TestWorld world([](Engine::Scene& s) { s.CreateGameObject("Car").AddComponent<Car>(); });
//   world.Pump(3);                 // three frames
//   world.PumpSeconds(0.5);        // half a second of frames
//   world.AdvanceClock(std::chrono::hours(2));  // wall clock only, no frame
//
// UI presses and scripted input go through Ui() (TestSupport::Interaction);
// other engine systems are reached with System<T>().
class TestWorld {
public:
    using Options = TestWorldOptions;

    TestWorld() : TestWorld(Options{}) {}
    explicit TestWorld(Options options)
        : _clock(std::make_shared<Tarn::Shared::ManualClock>(options.StartUtc)),
          _clockScope(_clock) {
        Engine::EngineOptions engine = std::move(options.Engine);
        if (engine.DataFolder.empty()) {
            static std::atomic<int> counter{0};
            _tempFolder = std::filesystem::temp_directory_path() /
                          ("curbside-test-" + std::to_string(::getpid()) + "-" +
                           std::to_string(counter.fetch_add(1)));
            engine.DataFolder = _tempFolder;
        }
        if (!engine.RandomSeed)
            engine.RandomSeed = options.Seed;
        if (!engine.OpenUrl)
            engine.OpenUrl = [this](const std::string& url) {
                OpenedUrls.push_back(url);
                return true;
            };
        auto backend = std::make_unique<Engine::HeadlessBackend>(_clock, options.FrameSeconds);
        _backend = backend.get();
        _runtime = std::make_unique<Engine::Runtime>(std::move(backend), std::move(engine));
        if (options.InstallPhysics)
            Engine::PhysicsSystem::Install(*_runtime);
        if (options.InstallInteraction)
            Ui();
    }
    // Registers `builder` as scene 0 ("Test") and loads it at once.
    explicit TestWorld(Engine::SceneBuilder builder) : TestWorld(std::move(builder), Options{}) {}
    TestWorld(Engine::SceneBuilder builder, Options options) : TestWorld(std::move(options)) {
        LoadScene(0, "Test", std::move(builder));
    }

    ~TestWorld() {
        _ui.reset();
        _runtime.reset();
        if (!_tempFolder.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(_tempFolder, ec);
        }
    }
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    Engine::Runtime& Runtime() { return *_runtime; }
    Engine::HeadlessBackend& Backend() { return *_backend; }
    Tarn::Shared::ManualClock& Clock() { return *_clock; }
    Engine::Scene& ActiveScene() { return _runtime->ActiveScene(); }
    template <class T>
    T* System() const {
        return _runtime->GetSystem<T>();
    }
    // Presses UI and feeds scripted input; the first call installs input, UI,
    // tweens and audio (between frames).
    Interaction& Ui() {
        if (!_ui)
            _ui = std::make_unique<Interaction>(*_runtime);
        return *_ui;
    }

    // Registers a scene (one build step) under a build index.
    void RegisterScene(int buildIndex, std::string name, Engine::SceneBuilder builder) {
        std::vector<Engine::SceneBuilder> steps;
        steps.push_back(std::move(builder));
        _runtime->RegisterScene(buildIndex, std::move(name), std::move(steps));
    }
    // Registers a scene and makes it the active scene at once (between frames).
    void LoadScene(int buildIndex, std::string name, Engine::SceneBuilder builder) {
        RegisterScene(buildIndex, std::move(name), std::move(builder));
        _runtime->LoadSceneNow(buildIndex);
    }
    void RegisterTemplate(std::string name, Engine::TemplateBuilder builder) {
        _runtime->Templates().Register(std::move(name), std::move(builder));
    }

    // Frames.
    void Frame() { _runtime->Frame(); }
    void Pump(int frames) {
        for (int i = 0; i < frames; ++i)
            _runtime->Frame();
    }
    // Enough frames for `seconds` of unscaled time (rounded up).
    void PumpSeconds(double seconds) {
        Pump(static_cast<int>(std::ceil(seconds / _backend->FrameSeconds() - 1e-9)));
    }
    // Runs frames until `condition` holds (tested before each frame) or
    // `maxFrames` ran; returns whether it holds.
    bool PumpUntil(const std::function<bool()>& condition, int maxFrames = 10000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition())
                return true;
            _runtime->Frame();
        }
        return condition();
    }

    // Moves the wall clock without running a frame (time spent away).
    template <class Rep, class Period>
    void AdvanceClock(std::chrono::duration<Rep, Period> by) {
        auto now = _clock->UtcNow();
        now.Ticks += std::chrono::duration_cast<decltype(now.Ticks)>(by);
        _clock->Set(now);
    }

    // Platform notices, delivered by the next frame (which these run).
    void SetFocus(bool hasFocus) {
        _runtime->NotifyFocus(hasFocus);
        _runtime->Frame();
    }
    void Quit() {
        _runtime->RequestQuit();
        _runtime->Frame();
    }

    // Links handed to the link opener, in order.
    std::vector<std::string> OpenedUrls;

private:
    std::shared_ptr<Tarn::Shared::ManualClock> _clock;
    Tarn::Shared::ScopedClock _clockScope;
    std::filesystem::path _tempFolder;
    Engine::HeadlessBackend* _backend = nullptr;
    std::unique_ptr<Engine::Runtime> _runtime;
    std::unique_ptr<Interaction> _ui;
};

}  // namespace TestSupport
