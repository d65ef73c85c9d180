#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "config/GameConfig.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/routines/Routine.h"
#include "foundation/logging/TarnLogger.h"
#include "foundation/time/DateTime.h"

class CityCar;
class Destructible;
namespace Engine {
class Camera;
class Transform;
class FollowCamera;
}  // namespace Engine

// The level lifecycle of a game scene: it chooses the level, makes sure the
// scene that holds it is loaded, shows that level's objects, puts a fresh
// copy of the selected car on the spawn point with the follow camera behind
// it and releases the car once the in-level screen is set up. While the
// level runs it samples the car's position for the level's path report.
//
// The scene builder creates the manager's object before every other object
// of the scene and sets GameConfig, AllLevels and ChaseCamera before the
// manager wakes.
class GameManager : public Engine::Component {
public:
    // Process-wide values; they survive scene changes until the next manager
    // overwrites or empties them.
    static inline Engine::Ref<GameManager> Instance;
    static inline std::int32_t CurrentLevel = 0;
    // A level index asked for by the developer (the command line's --level):
    // the next level set-up plays it instead of choosing, whoever the player
    // is, and reports the game as loaded. It holds until that level is shown.
    static inline std::optional<std::int32_t> DeveloperLevel;
    // The last of a run of levels asked for by the developer (--levels): from
    // DeveloperLevel on, each level set-up that is not a restart plays the
    // next level of the run instead of choosing, and a restart replays the
    // level being played. The run ends once its last level is shown.
    static inline std::optional<std::int32_t> DeveloperLastLevel;
    // DeveloperLevel is shown and a later level of the run follows it: the
    // next set-up that is not a restart moves on.
    static inline bool DeveloperLevelShown = false;
    static inline bool isGameover = false;
    static inline bool IsLevelComplete = false;
    static inline Engine::Ref<Engine::GameObject> MainPlayer;
    // Filled by the props and traffic cars at their creation.
    static inline std::vector<Engine::Ref<Destructible>> Destructibles;
    static inline std::vector<Engine::Ref<CityCar>> CityCars;

    // Base coin reward of a level.
    static constexpr std::int32_t LevelReward = 300;
    // Seconds of real time between two position samples.
    static constexpr float PlayerPositionHistorySamplingRate = 0.2f;
    // Seconds of game time between the screen set-up and the car's release.
    static constexpr float ReleaseDelaySeconds = 0.35f;
    // The chase camera starts this far behind and above the spawn point.
    static constexpr float CameraDistanceBehind = 5.0f;
    static constexpr float CameraHeight = 3.0f;
    // Earliest representable time (0001-01-01 UTC): no sample taken yet.
    static Tarn::Shared::DateTime EarliestTime();

    Tarn::Services::TarnLogger Logger;
    // Set up with the scene.
    std::shared_ptr<const ::GameConfig> GameConfig;
    Engine::Ref<Engine::GameObject> AllLevels;
    Engine::Ref<Engine::FollowCamera> ChaseCamera;

    // Refilled at each reset.
    std::vector<Engine::Ref<Engine::GameObject>> Level;
    // The spawn point: the object tagged "GenCarPosition".
    Engine::Ref<Engine::Transform> CarGeneratePosition;
    Engine::Ref<Engine::Camera> cam;
    std::vector<Engine::Vector3> PlayerPositionHistory;
    Tarn::Shared::DateTime PlayerPositionLastRecorded = EarliestTime();
    bool IsLevelCompleteSent = false;
    float OriginalPlayerRigidDrag = 0;

    void Awake() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;

    // Sets a level up. The stored index ("DesireLevel" while "IsDesireLevel"
    // is 1, else "Level") is played in the run in which the account was
    // created and on every restart; otherwise a random index from 10 on is
    // drawn, never the stored one. A stored index outside the level list
    // always draws, a restart too. A level of another scene loads that scene,
    // whose own manager then sets the level up. From level index 9 on, a
    // reset that is not a restart also draws the car.
    void Reset(bool levelRestart);
    // The step-wise release of the car, started by Reset.
    Engine::Routine PostReset();
    // Sends the level's path report, once per level attempt.
    void SendLevelTrackingData();

private:
    void ChooseLevel(bool levelRestart);
    void ShowLevelObjects(const LevelConfig& level);
    void SpawnCar(const CarConfig& car);
    void PlaceCamera();
    void ResetRegisteredObjects();
    void ReleaseCar();

    Engine::RoutineHandle _postReset;
};
