#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analytics/support/RecordingAggregationService.h"
#include "config/GameConfig.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/loop/Runtime.h"
#include "engine/loop/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/settings/ISettingsStore.h"
#include "engine/ui/CanvasComponent.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/FollowCamera.h"
#include "engine/vehicle/VehicleControls.h"
#include "host/KorinManager.h"
#include "level/CityCar.h"
#include "level/Destructible.h"
#include "level/DrivingButtonFirstUses.h"
#include "level/GameManager.h"
#include "level/InputManager.h"
#include "level/MainCar.h"
#include "level/ParkingPoint.h"
#include "level/ProcessWideValues.h"
#include "level/UiManager.h"
#include "support/RecordingLogSink.h"
#include "support/TestWorld.h"

namespace LevelTests {

// Props and traffic cars that count the resets they get.
class CountingProp final : public Destructible {
public:
    void Reset() override { ++Resets; }
    int Resets = 0;
};
class CountingTraffic final : public CityCar {
public:
    void Reset() override { ++Resets; }
    int Resets = 0;
};

// Game scenes 2 and 3 of a small game: levels 0 to 9 are in scene 3 (a new
// player's first scene), the rest in scene 2. Each level root holds a spawn
// point tagged "GenCarPosition", a parking zone with its arrow, a prop and
// a traffic car. Level i's spawn stands at x = 100 i facing yaw 30 i degrees;
// its zone lies 12 m ahead of the spawn.
//
// The world starts no scene by itself: set up the store and the host first,
// then Start(scene).
class LevelTestWorld {
public:
    static constexpr int FirstScene = 3;
    static constexpr int SecondScene = 2;
    static constexpr int LevelsInFirstScene = 10;
    static constexpr float ZoneDistance = 12.0f;
    static constexpr double FrameSeconds = 0.02;

    struct Options {
        int LevelCount = 16;
        int CarCount = 5;
        double FrameSeconds = LevelTestWorld::FrameSeconds;
    };

    LevelTestWorld() : LevelTestWorld(Options{}) {}
    explicit LevelTestWorld(Options options) : World(WorldOptions(options.FrameSeconds)) {
        ClearProcessWideValues();
        Engine::PhysicsSystem::Install(World.Runtime());
        Config = std::make_shared<GameConfig>(MakeConfig(options.LevelCount, options.CarCount));
        for (std::size_t i = 0; i < Config->Cars.size(); ++i)
            World.RegisterTemplate(Config->Cars[i].CarTemplate, [](Engine::GameObject& root) {
                root.SetTag("Player");
                Engine::CarController::Assemble(root, Engine::CarDefinition{}, true);
                root.AddComponent<MainCar>();
            });
        World.RegisterScene(FirstScene, "Game 3",
                            [this](Engine::Scene& s) { Build(s, FirstScene); });
        World.RegisterScene(SecondScene, "Game 2",
                            [this](Engine::Scene& s) { Build(s, SecondScene); });
    }
    ~LevelTestWorld() { ClearProcessWideValues(); }

    static void ClearProcessWideValues() { ProcessWideValues::Clear(); }

    static GameConfig MakeConfig(int levelCount, int carCount) {
        GameConfig config;
        for (int i = 0; i < carCount; ++i) {
            CarConfig car;
            car.BrandName = "Brand" + std::to_string(i);
            car.ModelName = "Model " + std::to_string(i);
            car.CarTemplate = "TestCar" + std::to_string(i);
            config.Cars.push_back(car);
        }
        for (int i = 0; i < levelCount; ++i) {
            LevelConfig level;
            level.Template = "Level" + std::to_string(i);
            const bool first = i < LevelsInFirstScene;
            level.SceneIndex = first ? FirstScene : SecondScene;
            level.OrderInScene = first ? i + 1 : i - LevelsInFirstScene + 1;
            config.Levels.push_back(level);
        }
        return config;
    }

    Engine::ISettingsStore& Settings() { return World.Runtime().Settings(); }
    int Setting(const char* key) { return Settings().GetInt(key, -999); }

    // A services host in the persistent scene with a recording aggregation service.
    KorinManager& AddHost(bool newAccount) {
        auto& object = Engine::GameObject::Create("Host");
        Engine::DontDestroyOnLoad(object);
        auto& host = object.AddComponent<KorinManager>();
        host.AnalyticsAggregationService = Analytics;
        // Load-time events go out only once the policy is accepted.
        host.SetPrivacyPolicyHasBeenCleared(true);
        host.AccountInfo.IsNewAccount = newAccount;
        return host;
    }
    // A new player's first run: the host says the account is new and the
    // menu-less start plays the stored "DesireLevel".
    void AsNewPlayer(int desireLevel = 0) {
        AddHost(true);
        Settings().SetInt("IsDesireLevel", 1);
        Settings().SetInt("DesireLevel", desireLevel);
    }

    void Start(int scene) { World.Runtime().LoadSceneNow(scene); }

    GameManager& Manager() { return GameManager::Instance.Checked(); }
    Engine::GameObject& Car() { return GameManager::MainPlayer.Checked(); }
    Engine::CarController& Controller() { return *Car().GetComponent<Engine::CarController>(); }
    Engine::Rigidbody& Body() { return *Controller().GetRigidbody(); }
    // The spawn of the level index's root in its scene.
    static Engine::Vector3 SpawnPosition(int level) { return {100.0f * level, 0.0f, 0.0f}; }
    static float SpawnYaw(int level) { return 30.0f * static_cast<float>(level % 12); }
    static Engine::Quaternion SpawnRotation(int level) {
        return Engine::Quaternion::Euler(0, SpawnYaw(level), 0);
    }

    // Events of one name sent through the host's service.
    std::vector<const Tarn::Services::AnalyticsEvent*> Events(const std::string& name) const {
        std::vector<const Tarn::Services::AnalyticsEvent*> out;
        for (const auto& e : Analytics->Events)
            if (e.Name == name)
                out.push_back(&e);
        return out;
    }
    static Tarn::Services::ParameterValue Param(const Tarn::Services::AnalyticsEvent& e,
                                                const char* key) {
        const auto* v = e.Parameters ? e.Parameters->Find(key) : nullptr;
        return v ? *v : Tarn::Services::ParameterValue(nullptr);
    }

    TestSupport::CapturedLog Log;
    std::shared_ptr<AnalyticsTests::RecordingAggregationService> Analytics =
        std::make_shared<AnalyticsTests::RecordingAggregationService>();
    std::shared_ptr<GameConfig> Config;
    TestSupport::TestWorld World;

    // Gives each game scene's screen more elements when set (see
    // LevelScreenWidgets.h); the screen has only the accelerator and its
    // finger otherwise.
    std::function<void(UiManager&, Engine::UI::Canvas&)> ScreenElements;

    // Screen parts of the scene built last.
    Engine::UI::Slider* RaceSlider = nullptr;
    Engine::UI::Widget* AcceleratorFinger = nullptr;

private:
    static TestSupport::TestWorld::Options WorldOptions(double frameSeconds) {
        TestSupport::TestWorld::Options o;
        o.FrameSeconds = frameSeconds;
        return o;
    }

    void Build(Engine::Scene& scene, int buildIndex) {
        // The manager comes first, so that it empties the registries before
        // the scene's props and traffic cars fill them.
        auto& managerObject = scene.CreateGameObject("GameManager");
        auto& manager = managerObject.AddComponent<GameManager>();
        manager.GameConfig = Config;
        managerObject.AddComponent<DrivingButtonFirstUses>();

        auto& ground = scene.CreateGameObject("Ground");
        ground.GetTransform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<Engine::BoxCollider>(Engine::Vector3{5000, 1, 5000});

        auto& camera = scene.CreateGameObject("Main Camera");
        camera.SetTag(Engine::Camera::MainCameraTag);
        camera.AddComponent<Engine::Camera>();
        manager.ChaseCamera = camera.AddComponent<Engine::FollowCamera>();

        auto& screen = scene.CreateGameObject("Screen");
        auto& canvas = screen.AddComponent<Engine::UI::CanvasComponent>().Root();
        RaceSlider = &canvas.AddChild<Engine::UI::Slider>("Race");
        RaceSlider->SetSnapBackOnRelease(true);
        AcceleratorFinger = &canvas.AddChild<Engine::UI::Widget>("AcceleratorFinger");
        auto& ui = screen.AddComponent<UiManager>();
        ui.AcceleratorTutorialFinger = *AcceleratorFinger;
        if (ScreenElements)
            ScreenElements(ui, canvas);
        auto& input = screen.AddComponent<InputManager>();
        input.RaceSlider = *RaceSlider;

        auto& holder = scene.CreateGameObject("AllLevels");
        manager.AllLevels = holder;
        for (std::size_t i = 0; i < Config->Levels.size(); ++i) {
            if (Config->Levels[i].SceneIndex != buildIndex)
                continue;
            BuildLevel(holder, static_cast<int>(i));
        }
    }

    static void BuildLevel(Engine::GameObject& holder, int level) {
        auto& root =
            Engine::GameObject::Create("Level " + std::to_string(level), &holder.GetTransform());
        auto& spawn = Engine::GameObject::Create("Spawn", &root.GetTransform());
        spawn.SetTag("GenCarPosition");
        spawn.GetTransform().SetPositionAndRotation(SpawnPosition(level), SpawnRotation(level));

        auto& zone = Engine::GameObject::Create("Zone", &root.GetTransform());
        zone.GetTransform().SetPositionAndRotation(
            SpawnPosition(level) + SpawnRotation(level) * Engine::Vector3::Forward() * ZoneDistance,
            SpawnRotation(level));
        auto& box = zone.AddComponent<Engine::BoxCollider>(Engine::Vector3{3.5f, 2.0f, 6.0f},
                                                           Engine::Vector3{0, 1.0f, 0}, true);
        auto& look = zone.AddComponent<Engine::MeshRenderer>();
        auto& arrow = Engine::GameObject::Create("Arrow", &root.GetTransform());
        auto& point = zone.AddComponent<ParkingPoint>();
        point.Collider = box;
        point.MeshRenderer = look;
        point.Red = Engine::Material::Zone(Engine::Color(1, 0, 0, 1));
        point.Green = Engine::Material::Zone(Engine::Color(0, 1, 0, 1));
        point.Arrow = arrow;
        look.SetMaterial(point.Red);

        Engine::GameObject::Create("Prop", &root.GetTransform()).AddComponent<CountingProp>();
        Engine::GameObject::Create("Traffic", &root.GetTransform()).AddComponent<CountingTraffic>();
    }
};

}  // namespace LevelTests
