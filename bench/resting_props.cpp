// Frame cost of a yard of 800 props at rest, and the engine's share of it
// per resting body. The props are the game's own (PropModel: a kinematic
// trigger body with its parts, debris and sound) on one ground, with a
// drivable car idling at the edge, as in a level. "Standing" leaves them
// standing, asleep; "Fallen" knocks each over first (without the fade, so
// they stay) and waits until all lie still and asleep. The second argument
// 1 makes the physics bridge redo every body and contact each step, and
// Bullet every broadphase box and motion prediction, as before resting
// bodies were skipped, for a side-by-side figure in one run. Counters: frame p50 / p99 in microseconds over all frames (about one
// in six has no physics step at 60 frames a second), the p50 of the world's
// step itself (Bullet and the car's hooks, without the bridge around it),
// and how many props slept.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "LevelBench.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/core/Scene.h"
#include "engine/vehicle/CarController.h"
#include "game/PropModel.h"
#include "level/Destructible.h"
#include "level/GameManager.h"

using namespace Engine;

namespace {

constexpr int kProps = 800;
constexpr int kColumns = 40;
constexpr float kSpacing = 3.0f;

void BuildYard(Runtime& runtime) {
    Scene& scene = runtime.ActiveScene();
    GameObject& ground = scene.CreateGameObject("Ground");
    ground.GetTransform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>(Vector3{300, 1, 300});

    // Under a holder inside a level root, as LevelBuilder places them.
    GameObject& level = scene.CreateGameObject("Level");
    GameObject& props = GameObject::Create("Props", &level.GetTransform());
    const PropKind kinds[] = {PropKind::Cone, PropKind::Barrel, PropKind::Box, PropKind::Fence,
                              PropKind::Coin};
    for (int i = 0; i < kProps; ++i) {
        const PropKind kind = kinds[i % 5];
        GameObject& prop = GameObject::Create(ToString(kind), &props.GetTransform());
        prop.GetTransform().SetLocalPosition(
            {(static_cast<float>(i % kColumns) - kColumns / 2.0f) * kSpacing, 0,
             static_cast<float>(i / kColumns) * kSpacing - 30.0f});
        prop.GetTransform().SetLocalRotation(Quaternion::Euler(0, static_cast<float>(i * 37 % 360), 0));
        PropModel::Build(prop, kind);
    }

    GameObject& car = scene.CreateGameObject("Player");
    car.SetTag("Player");
    car.GetTransform().SetPosition({0, 0, 60});
    CarController::Assemble(car, CarDefinition{});
}

// Knocks every prop over as a traffic car would, and keeps it.
void KnockOver(Runtime& runtime) {
    GameObject& knocker = runtime.ActiveScene().CreateGameObject("Knocker");
    knocker.SetTag("OtherCar");
    knocker.GetTransform().SetPosition({0, 0.5f, 400});
    auto& collider = knocker.AddComponent<BoxCollider>(Vector3{1.8f, 1.4f, 4.2f});
    auto& body = knocker.AddComponent<Rigidbody>();
    body.SetMass(1200);
    runtime.Frame();
    int i = 0;
    for (const auto& prop : GameManager::Destructibles) {
        prop->FadeOutOnTrigger = false;
        const float angle = static_cast<float>(i++) * 2.4f;
        body.SetVelocity(Vector3{std::sin(angle), 0.1f, std::cos(angle)} * 4.0f);
        prop->OnTriggerEnter(collider);
    }
    body.SetVelocity({});
}

// Times each step of the world from the hooks that run just before and
// just after Bullet's own step.
class StepTimer final : public IPhysicsStepListener {
public:
    void PreStep(float) override { _start = std::chrono::steady_clock::now(); }
    void PostStep(float) override {
        Micros.push_back(std::chrono::duration<double, std::micro>(
                             std::chrono::steady_clock::now() - _start)
                             .count());
    }
    std::vector<double> Micros;

private:
    std::chrono::steady_clock::time_point _start;
};

std::size_t RestingProps(const PhysicsWorld& world) {
    std::size_t resting = 0;
    for (const auto& prop : GameManager::Destructibles)
        if (auto* body = prop->GetComponent<Rigidbody>())
            resting += world.IsSleeping(body->Body()) ? 1 : 0;
    return resting;
}

void RestingPropsFrame(benchmark::State& state) {
    const bool fallen = state.range(0) == 1;
    const bool everyBody = state.range(1) == 1;
    LevelBench bench(false);
    Runtime& runtime = bench.Runtime();
    PhysicsSystem& physics = PhysicsSystem::Current();
    physics.World().SetSkipResting(!everyBody);
    GameManager::Destructibles.clear();
    BuildYard(runtime);
    runtime.Frame();
    if (fallen)
        KnockOver(runtime);
    // Bullet puts a body to sleep after 2 s at rest; fallen props first
    // fly and tumble.
    for (int f = 0; f < 60 * 30 && RestingProps(physics.World()) < kProps; ++f)
        runtime.Frame();
    for (int f = 0; f < 180; ++f)
        runtime.Frame();
    const std::size_t resting = RestingProps(physics.World());
    if (resting < kProps / 2) {
        state.SkipWithError("the props did not come to rest");
        return;
    }

    StepTimer steps;
    physics.World().AddStepListener(&steps);
    std::vector<double> micros;
    micros.reserve(100000);
    for (auto _ : state) {
        const double us = bench.TimedFrame();
        micros.push_back(us);
        state.SetIterationTime(us * 1e-6);
    }
    physics.World().RemoveStepListener(&steps);
    state.counters["props"] = kProps;
    state.counters["resting"] = static_cast<double>(resting);
    state.counters["frame_p50_us"] = LevelBench::Percentile(micros, 0.50);
    state.counters["frame_p99_us"] = LevelBench::Percentile(micros, 0.99);
    state.counters["world_step_p50_us"] = LevelBench::Percentile(steps.Micros, 0.50);
    GameManager::Destructibles.clear();
}

}  // namespace

BENCHMARK(RestingPropsFrame)
    ->ArgNames({"fallen", "every_body"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Iterations(3000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
