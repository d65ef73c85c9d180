// Frame cost of the level with the most props while every prop is knocked
// over at once: all bodies awake, flung, tumbling and, from 2 s on, fading
// out. Each round puts the props back, knocks them all over and plays 3.1 s
// of frames at 60 a second; the counters give the frame time (p50, p99, max
// in microseconds) over all rounds. "Drawn" also renders every frame at
// 1280 x 720 into an offscreen buffer (SDL_VIDEODRIVER=offscreen needs no X
// server; on Mesa's software rasteriser LP_NUM_THREADS and taskset set how
// many cores it uses).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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
#include "game/LevelBuilder.h"
#include "level/Destructible.h"
#include "level/GameManager.h"

using namespace Engine;

namespace {

constexpr int kFramesPerRound = 186;  // 3.1 s: flung, then faded and hidden

// The layout with the most props, and its 1-based number.
std::pair<std::shared_ptr<const LevelLayout>, int> HeaviestLevel() {
    GameContent content = GameContent::Load(GameContent::DefaultContentDir());
    std::shared_ptr<const LevelLayout> heaviest;
    int number = 0;
    for (std::size_t i = 0; i < content.Config.Levels.size(); ++i) {
        const LevelLayout& layout = content.LayoutOf(content.Config.Levels[i]);
        if (!heaviest || layout.Props.size() > heaviest->Props.size()) {
            heaviest = std::make_shared<const LevelLayout>(layout);
            number = static_cast<int>(i) + 1;
        }
    }
    return {heaviest, number};
}

void KnockEveryPropOver(benchmark::State& state, bool drawn) {
    auto [layout, number] = HeaviestLevel();
    std::optional<LevelBench> bench;
    try {
        bench.emplace(drawn);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    Runtime& runtime = bench->Runtime();

    GameManager::Destructibles.clear();
    GameObject& holder = runtime.ActiveScene().CreateGameObject("AllLevels");
    GameObject& level = LevelBuilder::Build(layout, "Level", holder.GetTransform());
    level.SetActive(true);

    // The camera looks over the whole lot from high behind.
    GameObject& camera = runtime.ActiveScene().CreateGameObject("Main Camera");
    camera.SetTag(Camera::MainCameraTag);
    camera.AddComponent<Camera>();
    camera.GetTransform().SetPosition({0, 26, 34});
    camera.GetTransform().LookAt({0, 0, 0});

    // The car that knocks the props over: a body moving at 30 km/h, far
    // from the lot so that only the fling moves them.
    GameObject& car = runtime.ActiveScene().CreateGameObject("Player");
    car.SetTag("Player");
    car.GetTransform().SetPosition({0, 0.5f, 400});
    auto& carCollider = car.AddComponent<BoxCollider>(Vector3{1.8f, 1.4f, 4.2f});
    auto& carBody = car.AddComponent<Rigidbody>();
    carBody.SetMass(1200);
    // Warm up: the first frames build the bodies, compile shaders and upload
    // the font atlas.
    for (int i = 0; i < 10; ++i)
        runtime.Frame();

    std::vector<double> frameMicros;
    int awake = 0;  // bodies awake half way through the last round
    for (auto _ : state) {
        for (const auto& prop : GameManager::Destructibles)
            prop->Reset();
        runtime.Frame();
        int i = 0;
        for (const auto& prop : GameManager::Destructibles) {
            const float angle = static_cast<float>(i++) * 2.4f;
            carBody.SetVelocity(Vector3{std::sin(angle), 0.1f, std::cos(angle)} * 8.3f);
            prop->OnTriggerEnter(carCollider);
        }
        int knocked = 0;
        for (const auto& prop : GameManager::Destructibles)
            knocked += prop->Triggered ? 1 : 0;
        if (knocked != static_cast<int>(GameManager::Destructibles.size())) {
            state.SkipWithError("not every prop was knocked over");
            break;
        }
        for (int f = 0; f < kFramesPerRound; ++f) {
            frameMicros.push_back(bench->TimedFrame());
            if (f == kFramesPerRound / 2) {
                awake = 0;
                for (const auto& prop : GameManager::Destructibles)
                    if (auto* body = prop->GetComponent<Rigidbody>())
                        awake += !body->IsKinematic() && !body->IsSleeping() ? 1 : 0;
            }
        }
    }
    state.counters["level"] = number;
    state.counters["props"] = static_cast<double>(GameManager::Destructibles.size());
    state.counters["awake_mid_round"] = awake;
    LevelBench::ReportFrames(state, frameMicros, drawn);
    GameManager::Destructibles.clear();
}

BENCHMARK_CAPTURE(KnockEveryPropOver, Headless, false)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(KnockEveryPropOver, Drawn, true)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
