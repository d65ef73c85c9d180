// Frame cost of the level with the most traffic cars while every car is
// awake (a free body) and every driver's badge is shown over its car. Each
// round puts the cars back, wakes them all, shows every badge and plays 2 s
// of frames at 60 a second; the counters give the frame time (p50, p99, max
// in microseconds) over all rounds. "Drawn" also renders every frame at
// 1280 x 720 into an offscreen buffer (SDL_VIDEODRIVER=offscreen needs no X
// server; on Mesa's software rasteriser LP_NUM_THREADS and taskset set how
// many cores it uses).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LevelBench.h"
#include "config/GameContent.h"
#include "engine/backend/SdlWindow.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/loop/HeadlessBackend.h"
#include "engine/loop/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Gl.h"
#include "engine/render/RenderSystem.h"
#include "engine/setup/InteractionSystems.h"
#include "foundation/time/Clock.h"
#include "game/DriverSprites.h"
#include "game/LevelBuilder.h"
#include "level/CityCar.h"
#include "level/EmojiTrigger.h"
#include "level/GameManager.h"

using namespace Engine;

namespace {

constexpr int kFramesPerRound = 120;

struct Heaviest {
    std::shared_ptr<const LevelLayout> Layout;
    std::shared_ptr<const std::vector<std::string>> Names;
    int Number = 0;
};

// The layout with the most parked and waiting cars, and its 1-based number.
Heaviest HeaviestLevel() {
    auto content =
        std::make_shared<GameContent>(GameContent::Load(GameContent::DefaultContentDir()));
    Heaviest h;
    h.Names = std::shared_ptr<const std::vector<std::string>>(content, &content->DriverNameList);
    std::size_t most = 0;
    for (std::size_t i = 0; i < content->Config.Levels.size(); ++i) {
        const LevelLayout& layout = content->LayoutOf(content->Config.Levels[i]);
        const std::size_t cars = layout.ParkedCars.size() + layout.TrafficCars.size();
        if (!h.Layout || cars > most) {
            most = cars;
            h.Layout = std::shared_ptr<const LevelLayout>(content, &layout);
            h.Number = static_cast<int>(i) + 1;
        }
    }
    return h;
}

void WakeEveryCarAndShowItsBadge(benchmark::State& state, bool drawn) {
    const Heaviest heaviest = HeaviestLevel();
    std::optional<LevelBench> bench;
    try {
        bench.emplace(drawn);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    Runtime& runtime = bench->Runtime();
    if (RenderSystem* renderer = bench->Renderer())
        DriverSprites::Register(renderer->Ui());

    GameManager::CityCars.clear();
    GameObject& holder = runtime.ActiveScene().CreateGameObject("AllLevels");
    LevelBuilder::Build(heaviest.Layout, "Level", holder.GetTransform(), heaviest.Names)
        .SetActive(true);

    // The camera looks over the whole lot from high behind, so every badge
    // is in view.
    GameObject& camera = runtime.ActiveScene().CreateGameObject("Main Camera");
    camera.SetTag(Camera::MainCameraTag);
    camera.AddComponent<Camera>();
    camera.GetTransform().SetPosition({0, 30, 40});
    camera.GetTransform().LookAt({0, 0, 0});

    // The player's car, far from the lot: it only stands in for the
    // collider that wakes the cars.
    GameObject& car = runtime.ActiveScene().CreateGameObject("Player");
    car.SetTag("Player");
    car.GetTransform().SetPosition({0, 0.5f, 400});
    auto& carCollider = car.AddComponent<BoxCollider>(Vector3{1.8f, 1.4f, 4.2f});
    car.AddComponent<Rigidbody>().SetMass(1200);
    // Warm up: the first frames build the bodies, compile shaders and upload
    // the font atlas.
    for (int i = 0; i < 10; ++i)
        runtime.Frame();

    std::vector<double> frameMicros;
    int shown = 0;
    for (auto _ : state) {
        for (const auto& traffic : GameManager::CityCars)
            traffic->Reset();
        runtime.Frame();
        for (const auto& traffic : GameManager::CityCars) {
            traffic->OnTriggerEnter(carCollider);
            traffic->_emojiTrigger->OnTriggerEnter(carCollider);
        }
        shown = 0;
        for (const auto& traffic : GameManager::CityCars)
            shown += traffic->Active && traffic->_emojiTrigger->_emojiCanvas->ActiveSelf() ? 1 : 0;
        if (shown != static_cast<int>(GameManager::CityCars.size())) {
            state.SkipWithError("not every car was woken with its badge shown");
            break;
        }
        for (int f = 0; f < kFramesPerRound; ++f) {
            frameMicros.push_back(bench->TimedFrame());
        }
    }
    state.counters["level"] = heaviest.Number;
    state.counters["cars"] = static_cast<double>(GameManager::CityCars.size());
    LevelBench::ReportFrames(state, frameMicros, drawn);
    GameManager::CityCars.clear();
}

BENCHMARK_CAPTURE(WakeEveryCarAndShowItsBadge, Headless, false)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WakeEveryCarAndShowItsBadge, Drawn, true)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
