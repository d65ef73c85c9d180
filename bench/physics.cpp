// One physics step of a heavy level: the player's car driving in circles,
// 30 traffic cars (the argument says how many are awake: dynamic cars on
// their wheels; the rest rest as kinematic bodies that sleep), 150 props
// (kinematic trigger boxes, 20 of them already knocked over and loose), and
// a walled ground. Reports the step time's median and 99th percentile in
// microseconds and how many bodies were awake or asleep.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/loop/HeadlessBackend.h"
#include "engine/loop/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/VehicleDynamics.h"

namespace {

using Engine::BodySettings;
using Engine::BodyType;
using Engine::PhysicsWorld;
using Engine::Quaternion;
using Engine::Vector3;
using Engine::VehicleDynamics;

// HeavyLevelFrame hands its backend the same 0.02 s as a literal, so change both together or the
// two benchmarks stop simulating the same span per iteration.
constexpr float kDt = 0.02f;

// World is declared first so that it is destroyed last: the vehicles below are built on bodies in
// it and must go before it does.
struct HeavyLevel {
    PhysicsWorld World;
    std::unique_ptr<VehicleDynamics> Player;
    std::vector<std::unique_ptr<VehicleDynamics>> Traffic;

    // The first awakeTraffic of the 30 cars get wheels; 0 parks them all, and a value above 30
    // acts like 30.
    explicit HeavyLevel(int awakeTraffic) {
        // Every box is given mass 20, whatever its type; only the type and the trigger flag tell
        // the ground, walls and props apart.
        auto box = [&](BodyType type, Vector3 at, Vector3 size, bool trigger = false) {
            BodySettings s;
            s.Type = type;
            s.Position = at;
            s.Boxes.push_back({{}, size, {}, 0});
            s.Trigger = trigger;
            s.Mass = 20;
            return World.CreateBody(s);
        };
        // The centre lies half the height below zero, so the ground's top is at y = 0, where the
        // walls and props stand.
        box(BodyType::Static, {0, -0.5f, 0}, {200, 1, 200});
        box(BodyType::Static, {0, 1.5f, -100}, {200, 3, 1});
        box(BodyType::Static, {0, 1.5f, 100}, {200, 3, 1});
        box(BodyType::Static, {-100, 1.5f, 0}, {1, 3, 200});
        box(BodyType::Static, {100, 1.5f, 0}, {1, 3, 200});

        Engine::CarDefinition car;
        for (int i = 0; i < 30; ++i) {
            // Two rows of 15 cars, 8 apart: i = 17 gives x = -60 + 8 * 2 = -44 and z = 40.
            Vector3 at{-60.0f + 8.0f * static_cast<float>(i % 15), 0, i < 15 ? -40.0f : 40.0f};
            Engine::BodyId chassis =
                VehicleDynamics::CreateChassis(World, car, at, Quaternion{}, 1);
            // With 10 awake, cars 0 to 9 drive, all of them in the row at z = -40.
            if (i < awakeTraffic) {
                Traffic.push_back(std::make_unique<VehicleDynamics>(World, chassis, car));
            } else {
                // A parked car has no VehicleDynamics to hold it up on wheels; as a kinematic body
                // it stays where it was put instead of falling under gravity.
                World.SetType(chassis, BodyType::Kinematic);
            }
        }
        for (int i = 0; i < 150; ++i) {
            // Three rows of 50, from the integer division: i = 123 gives x = -70 + 23 = -47 and z
            // = -10 + 10 * 2 = 10. Props are 1 apart and 0.4 wide, so they start without touching.
            Vector3 at{-70.0f + 1.0f * static_cast<float>(i % 50), 0.5f,
                       -10.0f + 10.0f * static_cast<float>(i / 50)};
            // Loose props are solid and dynamic, the others kinematic triggers. The first 20 sit
            // side by side at the start of the row at z = -10.
            bool loose = i < 20;
            box(loose ? BodyType::Dynamic : BodyType::Kinematic, at, {0.4f, 1.0f, 0.4f}, !loose);
        }
        Engine::BodyId chassis =
            VehicleDynamics::CreateChassis(World, car, {0, 0, 20}, Quaternion{}, 0);
        Player = std::make_unique<VehicleDynamics>(World, chassis, car);
        // Set once and held, so the car is already circling during the 200 settling steps (4 s
        // simulated) and in every measured step.
        Player->SetInputs({0.6f, 0, 0.5f, 0});
        // Let the scene settle: resting bodies fall asleep.
        for (int i = 0; i < 200; ++i)
            World.Step(kDt);
    }
};

// Declared ahead because both benchmarks share it and the first comes before its definition.
void Report(benchmark::State& state, std::vector<double>& micros);

void HeavyLevelStep(benchmark::State& state) {
    // Built outside the timed loop and never reset: each iteration steps on from where the last
    // one ended.
    HeavyLevel level(static_cast<int>(state.range(0)));
    std::vector<double> micros;
    micros.reserve(100000);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        level.World.Step(kDt);
        auto end = std::chrono::steady_clock::now();
        double seconds = std::chrono::duration<double>(end - start).count();
        micros.push_back(seconds * 1e6);
        // The benchmark is registered with UseManualTime, so this is the only time the library
        // counts; leaving it out would lose the iteration's time.
        state.SetIterationTime(seconds);
    }
    Report(state, micros);
    // Read after the loop, so these counts describe the world at the last step, not an average
    // over the run.
    std::size_t awake = level.World.AwakeDynamicCount();
    state.counters["bodies"] = static_cast<double>(level.World.BodyCount());
    state.counters["awake_dynamic"] = static_cast<double>(awake);
    state.counters["asleep"] = static_cast<double>(level.World.SleepingCount());
    // Counts the cars that were given wheels, which follows from the argument; it is not a
    // measurement of who is asleep.
    state.counters["awake_traffic"] = static_cast<double>(level.Traffic.size());
}

// Sorts the caller's vector in place, so the order of the steps is lost afterwards.
void Report(benchmark::State& state, std::vector<double>& micros) {
    std::sort(micros.begin(), micros.end());
    // Takes the sample at index q * n, rounded down: of 1000 samples, p50 is index 500 and p99
    // index 990. The clamp keeps the index inside the vector, and the empty check comes first
    // because size() - 1 would wrap around at zero.
    auto at = [&](double q) {
        return micros.empty() ? 0.0
                              : micros[std::min(micros.size() - 1,
                                                static_cast<std::size_t>(q * micros.size()))];
    };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
}

// The same level built from components and run by the engine's own loop:
// one headless frame of 0.02 s is one fixed step with the Transform sync,
// the notices and the cars' per-frame work.
void HeavyLevelFrame(benchmark::State& state) {
    int awakeTraffic = static_cast<int>(state.range(0));
    Engine::EngineOptions options;
    options.DataFolder = std::filesystem::temp_directory_path() / "curbside-bench-physics";
    options.CreateDataFolder = false;
    options.RandomSeed = 1;
    options.InstallLogSink = false;
    Engine::Runtime runtime(std::make_unique<Engine::HeadlessBackend>(nullptr, 0.02), options);
    Engine::PhysicsSystem& physics = Engine::PhysicsSystem::Install(runtime);
    // The builder runs when scene 0 is loaded below; it captures the count by value, so it does
    // not depend on this function's locals.
    runtime.RegisterScene(
        0, "Bench", {[awakeTraffic](Engine::Scene&) {
            using Engine::GameObject;
            // kind 0 adds no Rigidbody (ground and walls), 1 adds a kinematic one (standing props)
            // and 2 one that physics moves (loose props).
            auto box = [](const char* name, Vector3 at, Vector3 size, int kind, bool trigger) {
                auto& o = GameObject::Create(name);
                o.GetTransform().SetPosition(at);
                if (kind > 0)
                    o.AddComponent<Engine::Rigidbody>().SetIsKinematic(kind == 1);
                o.AddComponent<Engine::BoxCollider>(size, Vector3{}, trigger);
            };
            box("Ground", {0, -0.5f, 0}, {200, 1, 200}, 0, false);
            box("Wall", {0, 1.5f, -100}, {200, 3, 1}, 0, false);
            box("Wall", {0, 1.5f, 100}, {200, 3, 1}, 0, false);
            box("Wall", {-100, 1.5f, 0}, {1, 3, 200}, 0, false);
            box("Wall", {100, 1.5f, 0}, {1, 3, 200}, 0, false);
            for (int i = 0; i < 30; ++i) {
                auto& car = GameObject::Create("Traffic");
                car.SetTag("OtherCar");
                car.GetTransform().SetPosition(
                    {-60.0f + 8.0f * static_cast<float>(i % 15), 0, i < 15 ? -40.0f : 40.0f});
                auto& controller = Engine::CarController::Assemble(car, Engine::CarDefinition{});
                // Unlike in HeavyLevel, a parked car keeps its controller and only its body turns
                // kinematic, so the controllers of all 30 cars are present in the frame.
                if (i >= awakeTraffic)
                    controller.GetRigidbody()->SetIsKinematic(true);
            }
            for (int i = 0; i < 150; ++i)
                box("Prop",
                    {-70.0f + 1.0f * static_cast<float>(i % 50), 0.5f,
                     -10.0f + 10.0f * static_cast<float>(i / 50)},
                    {0.4f, 1.0f, 0.4f}, i < 20 ? 2 : 1, i >= 20);
            auto& player = GameObject::Create("Player");
            player.SetTag("Player");
            player.GetTransform().SetPosition({0, 0, 20});
            Engine::CarController::Assemble(player, Engine::CarDefinition{})
                .SetInputs({0.6f, 0, 0.5f, 0});
        }});
    // Must follow RegisterScene, which supplies the builder. The 200 frames after it match the
    // settling steps of HeavyLevel and stay out of the samples.
    runtime.LoadSceneNow(0);
    for (int i = 0; i < 200; ++i)
        runtime.Frame();
    std::vector<double> micros;
    micros.reserve(100000);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        runtime.Frame();
        auto end = std::chrono::steady_clock::now();
        double seconds = std::chrono::duration<double>(end - start).count();
        micros.push_back(seconds * 1e6);
        state.SetIterationTime(seconds);
    }
    Report(state, micros);
    state.counters["awake_dynamic"] = static_cast<double>(physics.World().AwakeDynamicCount());
    state.counters["asleep"] = static_cast<double>(physics.World().SleepingCount());
    state.counters["bodies"] = static_cast<double>(physics.World().BodyCount());
}

}  // namespace

// The argument is the number of awake traffic cars.
BENCHMARK(HeavyLevelFrame)->Arg(0)->Arg(10)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(HeavyLevelStep)->Arg(0)->Arg(10)->Arg(30)->UseManualTime()->Unit(benchmark::kMicrosecond);
