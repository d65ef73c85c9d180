/*
 * Turns the loaded content into builders that the runtime holds and runs later: registering
 * creates no game object, it only stores lambdas under template names and scene indexes. When a
 * game scene's lambda runs, BuildGameScene picks the levels configured for that index and puts
 * them, the manager, the camera and the screen into the scene. The scene lambdas that need the
 * content capture its shared pointer, so it stays alive as long as they do.
 */
#include "game/GameScenes.h"

#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/loop/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneManager.h"
#include "game/BootScene.h"
#include "game/CarModel.h"
#include "game/DriverSprites.h"
#include "game/GameSprites.h"
#include "game/LevelBuilder.h"
#include "game/LevelScene.h"
#include "game/MenuScene.h"
#include "game/MenuScreens.h"
#include "game/PlayerCar.h"
#include "level/DrivingButtonFirstUses.h"
#include "level/GameManager.h"
#include "meta/audio/AudioManager.h"
#include "meta/energy/EnergyManager.h"

namespace {

using namespace Engine;

void BuildGameScene(Scene&, const std::shared_ptr<const GameContent>& content, int sceneIndex) {
    // The manager first: it empties the registries that props and traffic
    // cars fill when they are created.
    GameObject& managerObject = GameObject::Create("GameManager");
    auto& manager = managerObject.AddComponent<GameManager>();
    // This shared pointer points at the Config member but shares ownership of the whole content,
    // so nothing is copied and the config cannot be freed while the manager holds it.
    manager.GameConfig = std::shared_ptr<const GameConfig>(content, &content->Config);
    managerObject.AddComponent<DrivingButtonFirstUses>();

    GameObject& allLevels = GameObject::Create("AllLevels");
    manager.AllLevels = allLevels;
    // The scene's levels in their order among the level roots.
    std::map<int, std::size_t> byOrder;
    auto driverNames =
        std::shared_ptr<const std::vector<std::string>>(content, &content->DriverNameList);
    for (std::size_t i = 0; i < content->Config.Levels.size(); ++i) {
        const auto& level = content->Config.Levels[i];
        // The map sorts by OrderInScene and keeps the index in the full list. Two levels of one
        // scene with the same order would share a key, and the later one would replace the
        // earlier.
        if (level.SceneIndex == sceneIndex)
            byOrder[level.OrderInScene] = i;
    }
    for (const auto& [order, index] : byOrder) {
        const auto& level = content->Config.Levels[index];
        auto layout = std::shared_ptr<const LevelLayout>(content, &content->LayoutOf(level));
        // The number in the name comes from the full list, not from the place in the scene:
        // indexes 4 and 5 with orders 1 and 0 are built as "Level 6", then "Level 5".
        LevelBuilder::Build(layout, "Level " + std::to_string(index + 1), allLevels.GetTransform(),
                            driverNames);
    }

    GameObject& cameraObject = GameObject::Create("MainCamera");
    cameraObject.SetTag(Camera::MainCameraTag);
    cameraObject.AddComponent<Camera>().SetFieldOfView(PlayerCar::FieldOfView);
    manager.ChaseCamera = PlayerCar::AddFollowCamera(cameraObject);

    // The screen takes the chase camera, so this comes after the camera has been added above.
    LevelScene::BuildScreen(content->StoryTexts, manager.ChaseCamera);
}

}  // namespace

void GameScenes::Register(Runtime& runtime, std::shared_ptr<const GameContent> content,
                          BootScene::Settings boot) {
    // The game's pictures and the drivers' faces and flags, for every frame drawn.
    if (RenderSystem* render = RenderSystem::TryCurrent()) {
        GameSprites::Register(render->Ui());
        DriverSprites::Register(render->Ui());
    }
    for (const auto& car : content->Config.Cars) {
        // A copy, because the lambda outlives this loop and does not hold the content that `car`
        // refers to.
        CarConfig config = car;
        runtime.Templates().Register(
            car.CarTemplate, [config](GameObject& root) { PlayerCar::Build(root, config); });
    }
    for (const auto& car : content->Config.Cars) {
        const Color paint = car.BodyColor;
        const CarBodyStyle style = car.BodyStyle;
        runtime.Templates().Register(
            MenuScreens::ShowroomTemplate(car.CarTemplate),
            [paint, style](GameObject& root) { CarModel::BuildStatic(root, paint, style); });
    }
    // Read once at registration, so each later build of the menu uses the same options.
    const MenuScene::Options menuOptions = MenuScene::LoadOptions(content->Dir / "services.json");
    runtime.RegisterScene(MenuScene::BuildIndex, "Menu", {[content, menuOptions](Scene& s) {
                              MenuScene::Build(s, content, menuOptions);
                          }});
    runtime.RegisterScene(BootSceneIndex, "Boot", {[boot](Scene&) {
                              BootScene::Build(boot);
                              // Energy and the button click live for the whole run, so every
                              // path (the menu, or a new player's first level) has them and
                              // the energy gets the start-up focus that restores it.
                              GameObject& energy = GameObject::Create("EnergyManager");
                              energy.AddComponent<EnergyManager>();
                              DontDestroyOnLoad(energy);
                              GameObject& audio = GameObject::Create("AudioManager");
                              audio.AddComponent<AudioManager>();
                              DontDestroyOnLoad(audio);
                          }});
    // Both bounds are included. The lambda captures `scene` by value, since the loop variable is
    // gone by the time the scene is built.
    for (int scene = GameConfig::FirstGameScene; scene <= GameConfig::LastGameScene; ++scene) {
        runtime.RegisterScene(scene, "Game" + std::to_string(scene),
                              {[content, scene](Scene& s) { BuildGameScene(s, content, scene); }});
    }
}
