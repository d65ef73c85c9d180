/*
 * Puts the static state of the level, menu, loading and analytics code back to its starting
 * values: empty handles, level 0, flags off, lists empty. It has to run before the scene of a run
 * is built, because components such as UiManager store their own handle in Awake and a later call
 * would wipe it.
 */
#include "level/ProcessWideValues.h"

#include "analytics/events/AnalyticsEvents.h"
#include "engine/vehicle/VehicleControls.h"
#include "level/GameManager.h"
#include "level/InputManager.h"
#include "level/MainCar.h"
#include "level/ParkingPoint.h"
#include "level/UiManager.h"
#include "meta/levels/LevelLoader.h"
#include "meta/menu/MenuManger.h"

namespace ProcessWideValues {

void Clear() {
    GameManager::Instance = {};
    GameManager::MainPlayer = {};
    GameManager::CurrentLevel = 0;
    GameManager::isGameover = false;
    GameManager::IsLevelComplete = false;
    GameManager::DeveloperLevel.reset();
    GameManager::DeveloperLastLevel.reset();
    GameManager::DeveloperLevelShown = false;
    GameManager::Destructibles.clear();
    GameManager::CityCars.clear();
    // Handles of an engine instance that is gone must not outlive it.
    UiManager::Instance = {};
    InputManager::Instance = {};
    MainCar::Instance = {};
    ParkingPoint::instance = {};
    MainCar::IsReversing = false;
    // The controls are one shared object, so they are reset in place.
    Engine::VehicleControls::Instance().Reset();
    MenuManger::isRewarded = false;
    LevelLoader::LoadSceneIndex = 0;
    Tarn::Services::AnalyticsEvents::ResetAdLoadThrottles();
}

}  // namespace ProcessWideValues
