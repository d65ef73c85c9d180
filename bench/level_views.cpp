// The 3D frame of the busy lot (level 23, 29 parked cars) from three places
// of the autopilot's drive, held still and drawn again and again at
// 1280 x 720 into an offscreen buffer: the start (the camera looking across
// the whole lot), the turn in the middle of the lot and the end near the
// bay; at each graphics quality level (0 Low, 1 Medium, 2 High). No HUD, no
// game logic: what the scene itself costs to draw from each view, how much
// work it sends (triangles, draw calls, shapes drawn coarse or left out)
// and the CPU time of all the process's threads per frame. Run with
// SDL_VIDEODRIVER=offscreen (no X server needed); on Mesa's software
// rasteriser set its cores with LP_NUM_THREADS and taskset:
//   SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=2 taskset -c 0,1
//       build/release/bench/bench_level_views   (one line)
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "LevelBench.h"
#include "config/GameContent.h"
#include "engine/app/QualitySettings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "game/CarShape.h"
#include "game/LevelBuilder.h"

using namespace Engine;

namespace {

constexpr int kLevel = 23;

// CPU time of every thread of the process so far (the rasteriser's
// included), in milliseconds: steadier than wall time on a busy machine.
double ProcessCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}
constexpr int kFramesPerRound = 30;

// Where the autopilot's chase camera stands at three points of the drive
// (seed 7): frames 200, 700 and 1250 of the windowed run.
struct View {
    Vector3 Eye;
    Quaternion Rotation;
    Vector3 Car;  // the player's car, ahead of the camera
    float CarYaw;
};
const View kViews[] = {
    {{-0.05f, 4.70f, 36.94f}, {-0.1002f, -0.0044f, -0.0004f, 0.9950f}, {0, 0, 31.6f}, 0},
    {{3.32f, 4.71f, 21.07f}, {-0.0704f, -0.7162f, -0.0730f, 0.6905f}, {8.6f, 0, 21.2f}, -91},
    {{18.76f, 4.70f, 19.96f}, {-0.1002f, 0.0018f, 0.0002f, 0.9950f}, {18.8f, 0, 14.6f}, 0},
};

void DrawView(benchmark::State& state) {
    const View& view = kViews[state.range(0)];
    const int quality = static_cast<int>(state.range(1));
    std::optional<LevelBench> bench;
    try {
        bench.emplace(true);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    Runtime& runtime = bench->Runtime();
    QualitySettings::SetQualityLevel(quality);

    const GameContent content = GameContent::Load(GameContent::DefaultContentDir());
    auto layout = std::make_shared<const LevelLayout>(
        content.LayoutOf(content.Config.Levels.at(static_cast<std::size_t>(kLevel - 1))));
    GameObject& holder = runtime.ActiveScene().CreateGameObject("AllLevels");
    GameObject& level = LevelBuilder::Build(layout, "Level", holder.GetTransform());
    level.SetActive(true);  // lights the scene by the level's theme

    GameObject& camera = runtime.ActiveScene().CreateGameObject("Main Camera");
    camera.SetTag(Camera::MainCameraTag);
    camera.AddComponent<Camera>();
    camera.GetTransform().SetPosition(view.Eye);
    camera.GetTransform().SetRotation(view.Rotation);
    // The player's car as the chase camera sees it.
    const Matrix4x4 carPose =
        Matrix4x4::TRS(view.Car, Quaternion::Euler(0, view.CarYaw, 0), Vector3::One());
    // Warm up: the first frames upload the shapes and compile the shaders.
    for (int i = 0; i < 10; ++i) {
        CarShape::Add(RenderSystem::TryCurrent()->StaticItems(), carPose, Color::Hex(0xd83a3a));
        bench->TimedFrame();
        RenderSystem::TryCurrent()->StaticItems().Clear();
    }
    CarShape::Add(RenderSystem::TryCurrent()->StaticItems(), carPose, Color::Hex(0xd83a3a));
    bench->TimedFrame();

    std::vector<double> frameMicros;
    const double cpuBefore = ProcessCpuMs();
    for (auto _ : state)
        for (int f = 0; f < kFramesPerRound; ++f)
            frameMicros.push_back(bench->TimedFrame());
    state.counters["cpu_ms_per_frame"] =
        (ProcessCpuMs() - cpuBefore) /
        static_cast<double>(std::max<std::size_t>(frameMicros.size(), 1));
    const RenderStats& stats = bench->Renderer()->LastStats();
    state.counters["triangles"] = static_cast<double>(stats.Triangles);
    state.counters["draw_calls"] = stats.DrawCalls;
    state.counters["coarse"] = stats.Coarse;
    state.counters["left_out"] = stats.LeftOut;
    LevelBench::ReportFrames(state, frameMicros, true);
}

BENCHMARK(DrawView)
    ->ArgNames({"view", "quality"})
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}})
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
