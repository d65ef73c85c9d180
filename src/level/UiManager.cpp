#include "level/UiManager.h"

#include <string>

#include <fmt/format.h>

#include "engine/loop/Runtime.h"
#include "engine/loop/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/settings/ISettingsStore.h"
#include "engine/vehicle/CarController.h"
#include "foundation/logging/Caller.h"
#include "foundation/logging/PlatformLog.h"
#include "foundation/logging/TarnLoggerExtensions.h"
#include "level/GameManager.h"

namespace {

Engine::CarController* PlayerController() {
    Engine::GameObject* car = GameManager::MainPlayer.Get();
    return car ? car->GetComponent<Engine::CarController>() : nullptr;
}

void Hide(const Engine::UI::UiRef<Engine::UI::Widget>& widget) {
    if (Engine::UI::Widget* w = widget.Get())
        w->SetActive(false);
}

}  // namespace

void UiManager::Awake() {
    Instance = *this;
}

void UiManager::OnDestroy() {
    if (Instance.Get() == this)
        Instance = {};
}

void UiManager::Reset() {
    NumberOfCrashes = 0;
    if (Engine::CarController* controller = PlayerController())
        controller->SetEnabled(true);
    RewardedAdRewardGiven = false;
    CurrentLevel = GameManager::CurrentLevel;
    Tarn::Shared::PlatformLog::Info(std::to_string(CurrentLevel));
    LevelStartPlayerCoins = Engine::Runtime::Current().Settings().GetInt("Coin", 0);
    Engine::Time::SetTimeScale(1);
    Hide(AcceleratorTutorialFinger);
    Hide(BrakeTutorialFinger);
}

void UiManager::LevelComplete() {
    if (GameManager::IsLevelComplete)
        return;
    StartRoutine(LevelCompleteSequence(TARN_CALLER));
}

Engine::Routine UiManager::LevelCompleteSequence(std::string_view caller) {
    Hide(AcceleratorTutorialFinger);
    Hide(BrakeTutorialFinger);
    if (GameManager* manager = GameManager::Instance.Get())
        manager->SendLevelTrackingData();
    AutoParkingAnimation();
    GameManager::IsLevelComplete = true;
    Tarn::Services::LogMessageGreen(Logger, fmt::format("Ended level {}: Success", CurrentLevel),
                                    caller);
    co_return;
}

void UiManager::CheckAccident(std::int32_t /*value*/) {}

void UiManager::AutoParkingAnimation() {
    Engine::CarController* controller = PlayerController();
    if (!controller)
        return;
    controller->SetBrakeInput(0);
    controller->SetThrottleInput(0);
    controller->SetHandbrakeInput(0);
    controller->SetInputsForcedOff(true);
    if (Engine::Rigidbody* body = controller->GetRigidbody())
        body->SetDrag(StoppingDrag);
    controller->SetDirection(1);
}

// Driving-time hooks; filled in with the in-level screen.
void UiManager::Start() {}
void UiManager::Update() {}
