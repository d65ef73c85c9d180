/*
 * Sets up a level and samples the car's path while it runs. Waking leads to Reset, which picks a
 * level index and either loads the scene that holds it and stops, or shows the level, replaces the
 * car, places the camera and starts a routine. That routine resets the screen and the registered
 * objects after its first yield and frees the held car after a delay. The current level and the
 * developer's run are static, so they carry over to the manager of a newly loaded scene.
 */
#include "level/GameManager.h"

#include <chrono>
#include <span>
#include <string>

#include <fmt/format.h>

#include "analytics/events/AnalyticsEvents.h"
#include "analytics/events/AnalyticsPlayerProperties.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Transform.h"
#include "engine/loop/Random.h"
#include "engine/loop/Runtime.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/settings/ISettingsStore.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/FollowCamera.h"
#include "foundation/errors/Exceptions.h"
#include "foundation/logging/Caller.h"
#include "foundation/logging/PlatformLog.h"
#include "foundation/logging/TarnLoggerExtensions.h"
#include "foundation/time/Clock.h"
#include "host/KorinManager.h"
#include "level/CityCar.h"
#include "level/Destructible.h"
#include "level/InputManager.h"
#include "level/ParkingPoint.h"
#include "level/UiManager.h"

namespace {

Engine::ISettingsStore& Settings() {
    return Engine::Runtime::Current().Settings();
}

}  // namespace

Tarn::Shared::DateTime GameManager::EarliestTime() {
    // 0001-01-01 00:00:00 UTC in microseconds from the Unix epoch.
    return Tarn::Shared::DateTime{std::chrono::microseconds(-62135596800LL * 1000000LL),
                                  Tarn::Shared::DateTimeKind::Utc};
}

// The flag has to be set before Reset, because ChooseLevel reads it and takes it back for a new
// account. The lists are emptied here and not in Reset: a restart within the scene still needs the
// props and cars that registered at their creation.
void GameManager::Awake() {
    Settings().SetInt("randomLevels", 1);
    Destructibles.clear();
    CityCars.clear();
    Reset(false);
}

void GameManager::Reset(bool levelRestart) {
    if (!GameConfig)
        throw Tarn::Shared::InvalidOperationException(
            "GameManager: no GameConfig was set up with the scene");
    const ::GameConfig& config = *GameConfig;

    isGameover = false;
    IsLevelComplete = false;
    Instance = *this;
    PlayerPositionHistory.clear();
    IsLevelCompleteSent = false;
    PlayerPositionLastRecorded = EarliestTime();
    // A release still pending from an earlier set-up would let the new car go early.
    if (_postReset) {
        StopRoutine(_postReset);
        _postReset = {};
    }

    // Has to come before the lookup below, since it writes CurrentLevel.
    ChooseLevel(levelRestart);

    // A developer's level reaches this line without a range check in ChooseLevel; at() throws for
    // an index outside the list, and a negative one becomes a huge unsigned value and throws too.
    const LevelConfig& level = config.Levels.at(static_cast<std::size_t>(CurrentLevel));
    const int activeScene = Engine::SceneManager::ActiveSceneBuildIndex();
    if (activeScene != level.SceneIndex) {
        Tarn::Shared::PlatformLog::Info(
            fmt::format("Wanted level {} is not in this scene {}, loading scene {}", CurrentLevel,
                        activeScene, level.SceneIndex));
        // Nothing of the level is set up on this path. The developer's values are still untouched
        // here, so the next manager's ChooseLevel finds the same developer level.
        Engine::SceneManager::LoadScene(level.SceneIndex);
        return;
    }
    // Reached once the level is known to be in this scene. For a run from 3 to 5, levels 3 and 4
    // are marked as shown, and the next set-up that is not a restart steps on; showing 5 clears
    // the run. A single developer level has no last level and is cleared at once, after which
    // restarts find it through the stored wanted level.
    if (DeveloperLevel) {
        if (DeveloperLastLevel && *DeveloperLevel < *DeveloperLastLevel) {
            DeveloperLevelShown = true;
        } else {
            DeveloperLevel.reset();
            DeveloperLastLevel.reset();
            DeveloperLevelShown = false;
        }
    }

    ShowLevelObjects(level);
    Tarn::Services::LogMessageBlue(Logger,
                                   fmt::format("Started level {} (in scene {} at level index {})",
                                               CurrentLevel, activeScene, level.OrderInScene - 1),
                                   TARN_CALLER);

    // Index 9 is the tenth level. The drawn car is stored, so a restart, which skips the draw,
    // reads the same car back. An empty list skips the draw as well and is reported by the
    // exception below.
    if (!levelRestart && CurrentLevel >= 9 && !config.Cars.empty())
        Settings().SetInt("SelectedCar",
                          Engine::Random::Range(0, static_cast<int>(config.Cars.size())));
    std::int32_t selected = Settings().GetInt("SelectedCar", 0);
    if (config.Cars.empty())
        throw Tarn::Shared::InvalidOperationException("GameManager: the car list is empty");
    if (selected < 0 || static_cast<std::size_t>(selected) >= config.Cars.size()) {
        // A stored car from another car list: drive the first car rather
        // than leave the level without a car.
        Tarn::Shared::PlatformLog::Warning(
            fmt::format("GameManager: the selected car {} is not in the car list ({} cars); "
                        "driving car 0",
                        selected, config.Cars.size()));
        selected = 0;
    }
    const CarConfig& car = config.Cars[static_cast<std::size_t>(selected)];
    const std::string carName = car.GetFullName();
    Tarn::Shared::PlatformLog::Info("Driving " + carName);

    // The car of the previous attempt goes before SpawnCar records its own. Clearing the reference
    // also means that an exception from the spawn point lookup leaves no car recorded.
    if (MainPlayer)
        Engine::Destroy(MainPlayer);
    MainPlayer = {};

    if (auto* analytics = KorinManager::Analytics()) {
        // Levels are reported counting from one: index 0 is sent as 1.
        Tarn::Services::AnalyticsEvents::LevelStarted(*analytics, CurrentLevel + 1, carName);
        Tarn::Services::AnalyticsPlayerProperties::SetCurrentlySelectedCar(*analytics, carName);
    }

    // The lookup is for an active object, so it has to follow ShowLevelObjects; earlier, the
    // objects of the level shown before could still be the active ones.
    Engine::GameObject* spawn = Engine::GameObject::FindWithTag("GenCarPosition").Get();
    if (!spawn)
        throw Tarn::Shared::InvalidOperationException(fmt::format(
            "GameManager: level {} has no active object tagged GenCarPosition", CurrentLevel));
    CarGeneratePosition = spawn->GetTransform();

    SpawnCar(car);
    PlaceCamera();
    // Started last, because the release needs the car and the drag that SpawnCar recorded. The
    // handle is kept so that the next Reset can stop a release that is still waiting.
    _postReset = StartRoutine(PostReset());
}

// Decides in a fixed order: a developer's level first, then the stored level, which a random draw
// may replace. Reset has checked GameConfig before this call.
void GameManager::ChooseLevel(bool levelRestart) {
    Engine::ISettingsStore& settings = Settings();
    const ::GameConfig& config = *GameConfig;
    // A developer's run of levels moves on from the level being played,
    // unless that level is restarted.
    if (DeveloperLevel && DeveloperLevelShown && !levelRestart) {
        // The mark is cleared together with the step and set again only after Reset has passed its
        // scene check. If the next level lies in another scene, the manager there finds the mark
        // cleared and does not step a second time.
        ++*DeveloperLevel;
        DeveloperLevelShown = false;
    }
    if (DeveloperLevel) {
        // Stored as the wanted level, so that a restart replays it.
        CurrentLevel = *DeveloperLevel;
        settings.SetInt("IsDesireLevel", 1);
        settings.SetInt("DesireLevel", CurrentLevel);
        if (KorinManager* host = KorinManager::Instance.Get()) {
            host->SendGameLoadedEvent();
            // A first run goes on with the levels in order, as it would.
            if (host->AccountInfo.IsNewAccount)
                settings.SetInt("randomLevels", 0);
        }
        return;
    }
    CurrentLevel = settings.GetInt("IsDesireLevel", 0) == 1 ? settings.GetInt("DesireLevel", 0)
                                                            : settings.GetInt("Level", 0);

    if (KorinManager* host = KorinManager::Instance.Get(); host && host->AccountInfo.IsNewAccount) {
        host->SendGameLoadedEvent();
        // Takes back the flag that Awake set, so a new account plays the stored level as long as
        // it lies inside the list.
        settings.SetInt("randomLevels", 0);
    }

    const auto levelCount = static_cast<std::int32_t>(config.Levels.size());
    // With 30 levels the valid indexes are 0 to 29, so a stored 30, reached after finishing the
    // last level, counts as past the end.
    const bool pastTheEnd = CurrentLevel < 0 || CurrentLevel >= levelCount;
    if (settings.GetInt("randomLevels", 0) == 1 || pastTheEnd) {
        settings.SetInt("randomLevels", 1);
        // A restart replays the stored level; one that lies past the last
        // level has nothing to replay and draws like a fresh start.
        if (!levelRestart || pastTheEnd) {
            // The loop below needs two candidates to be sure to end. If FirstRandomLevel is 10,
            // then 11 levels leave only index 10, and a stored 10 would be redrawn forever; 12
            // levels leave 10 and 11.
            if (levelCount <= ::GameConfig::FirstRandomLevel + 1)
                throw Tarn::Shared::InvalidOperationException(fmt::format(
                    "GameManager: random levels need at least {} levels, the game has {}",
                    ::GameConfig::MinimumLevelCount, levelCount));
            std::int32_t drawn = CurrentLevel;
            while (drawn == CurrentLevel)
                drawn = Engine::Random::Range(::GameConfig::FirstRandomLevel, levelCount);
            CurrentLevel = drawn;
            Tarn::Shared::PlatformLog::Info("SETTING RANDOM LEVEL: " + std::to_string(drawn));
        }
    }
}

// The order of the holder's children is the order of the levels, and OrderInScene counts from one:
// number 3 switches on the child at index 2 and switches the others off.
void GameManager::ShowLevelObjects(const LevelConfig& level) {
    Engine::GameObject* holder = AllLevels.Get();
    if (!holder)
        throw Tarn::Shared::InvalidOperationException(
            "GameManager: no AllLevels holder was set up with the scene");
    Level.clear();
    for (const auto& child : holder->GetTransform().Children())
        Level.emplace_back(child->GetGameObject());
    // Guards the subscript used for the shown level further down; a number of 0 would otherwise
    // turn into a huge index.
    if (level.OrderInScene < 1 || static_cast<std::size_t>(level.OrderInScene) > Level.size())
        throw Tarn::Shared::InvalidOperationException(fmt::format(
            "GameManager: level {} is number {} in its scene, but AllLevels holds {} levels",
            CurrentLevel, level.OrderInScene, Level.size()));
    for (std::size_t i = 0; i < Level.size(); ++i)
        Level[i]->SetActive(static_cast<std::int32_t>(i) == level.OrderInScene - 1);
    // A level shown again (a restart, or a level drawn again in this scene)
    // starts with a zone that knows nothing of its last attempt.
    Engine::GameObject& shown = *Level[static_cast<std::size_t>(level.OrderInScene - 1)];
    for (ParkingPoint* zone : shown.GetComponentsInChildren<ParkingPoint>(true))
        zone->Reset();
}

// Relies on CarGeneratePosition, which Reset sets just before the call.
void GameManager::SpawnCar(const CarConfig& car) {
    Engine::Transform& spawn = *CarGeneratePosition;
    Engine::GameObject& created =
        Engine::Instantiate(car.CarTemplate, spawn.Position(), spawn.Rotation());
    // Recorded before the controller is checked, so a car that fails the check is still known to
    // the next Reset and destroyed there.
    MainPlayer = created;
    Engine::CarController* controller = created.GetComponent<Engine::CarController>();
    // A missing controller and a missing body both end as null here, so one test covers the two
    // cases.
    Engine::Rigidbody* body = controller ? controller->GetRigidbody() : nullptr;
    if (!body)
        throw Tarn::Shared::InvalidOperationException(
            fmt::format("GameManager: the car template {} has no car controller with a rigid body",
                        car.CarTemplate));
    // Held at the spawn point until the release: standing, engine idle, gas cut.
    controller->Stop();
    controller->SetThrottleInput(0);
    controller->SetBrakeInput(0);
    controller->SetEngineRpm(0);
    controller->SetGasCut(true);
    // This is a local copy, so the zeroed values take effect only through SetInputs.
    Engine::CarInputs inputs = controller->Inputs();
    inputs.Throttle = 0;
    inputs.Brake = 0;
    inputs.Steer = 0;
    controller->SetInputs(inputs);
    // A slider still pressed from the previous attempt would otherwise feed throttle to the new
    // car once it is released.
    if (InputManager* input = InputManager::Instance.Get())
        input->Reset();
    body->SetVelocity(Engine::Vector3::Zero());
    body->SetAngularVelocity(Engine::Vector3::Zero());
    // Kept for ReleaseCar, which writes it back to the body when the hold ends.
    OriginalPlayerRigidDrag = body->Drag();
}

void GameManager::PlaceCamera() {
    cam = Engine::Camera::Main();
    // While the scene is still waking, the camera may not have registered yet.
    if (!cam)
        if (Engine::GameObject* tagged =
                Engine::GameObject::FindWithTag(Engine::Camera::MainCameraTag).Get())
            cam = tagged->GetComponent<Engine::Camera>();
    const Engine::Transform& spawn = *CarGeneratePosition;
    const Engine::Vector3 forward = spawn.Forward();
    // For a spawn point at the origin facing (0, 0, 1), this gives (0, 3, -5).
    const Engine::Vector3 position =
        spawn.Position() - forward * CameraDistanceBehind + Engine::Vector3::Up() * CameraHeight;
    Engine::FollowCamera* chase = ChaseCamera.Get();
    if (!chase)
        return;
    // The pose is written first, because the call that follows takes the rotation set here as the
    // camera's target.
    chase->GetTransform().SetPosition(position);
    chase->GetTransform().SetForward(forward);
    // Settled where it stands: the view does not swing in from an old heading.
    chase->TakeCurrentRotationAsTarget();
    Engine::GameObject* car = MainPlayer.Get();
    chase->SetTarget(car ? car->GetComponent<Engine::CarController>() : nullptr);
}

// The first yield matters when Reset runs from Awake: the manager wakes before the other objects
// of the scene, so the screen may not have an Instance yet. The second wait keeps the car held
// while the screen settles.
Engine::Routine GameManager::PostReset() {
    co_yield nullptr;
    if (UiManager* screen = UiManager::Instance.Get())
        screen->Reset();
    ResetRegisteredObjects();
    co_yield Engine::WaitForSeconds{ReleaseDelaySeconds};
    ReleaseCar();
    // Forgets the handle as the routine ends, so the next Reset does not try to stop a finished
    // one.
    _postReset = {};
}

void GameManager::ResetRegisteredObjects() {
    // Entries of objects that are gone are passed over; the next game
    // scene's manager empties the lists.
    for (const auto& prop : Destructibles)
        if (Destructible* d = prop.Get())
            d->Reset();
    for (const auto& car : CityCars)
        if (CityCar* c = car.Get())
            c->Reset();
}

// Lifts the hold on the car: the gas cut, the forced-off inputs and the kinematic body. A car that
// is gone by the time the delay ends is passed over.
void GameManager::ReleaseCar() {
    Engine::GameObject* car = MainPlayer.Get();
    Engine::CarController* controller = car ? car->GetComponent<Engine::CarController>() : nullptr;
    if (!controller)
        return;
    controller->SetGasCut(false);
    controller->SetInputsForcedOff(false);
    if (Engine::Rigidbody* body = controller->GetRigidbody()) {
        body->SetDrag(OriginalPlayerRigidDrag);
        body->SetIsKinematic(false);
    }
}

void GameManager::Update() {
    const Tarn::Shared::DateTime now = Tarn::Shared::Clock::UtcNow();
    // The earliest time as a starting value makes the first sample due at once. With frames of 30
    // ms the next one comes after 0.21 s, since 0.18 s is too short.
    if (now.TotalSecondsSince(PlayerPositionLastRecorded) > PlayerPositionHistorySamplingRate) {
        if (Engine::GameObject* car = MainPlayer.Get()) {
            // Moved on only when a sample is taken; without a car the next frame tries again.
            PlayerPositionLastRecorded = now;
            PlayerPositionHistory.push_back(car->GetTransform().Position());
        }
    }
}

void GameManager::SendLevelTrackingData() {
    if (IsLevelCompleteSent)
        return;
    // Set before the analytics check, so an attempt without analytics also counts as sent. Reset
    // clears it for the next attempt.
    IsLevelCompleteSent = true;
    if (auto* analytics = KorinManager::Analytics())
        Tarn::Services::AnalyticsEvents::LevelTracking(
            *analytics, CurrentLevel + 1, PlayerPositionHistorySamplingRate,
            std::span<const Engine::Vector3>(PlayerPositionHistory));
}

void GameManager::OnApplicationFocus(bool hasFocus) {
    Tarn::Shared::PlatformLog::Info(
        std::string("OnApplicationFocus OnApplicationFocus OnApplicationFocus + focus: ") +
        (hasFocus ? "True" : "False"));
    // The report covers the positions sampled up to this moment, and the flag keeps a later call
    // in the same attempt from sending again.
    if (!hasFocus)
        SendLevelTrackingData();
}
