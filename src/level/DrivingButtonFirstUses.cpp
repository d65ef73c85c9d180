/*
 * Turns driving button states into first-use analytics events. While the component is enabled,
 * each notification goes to Report, which has Actions name the buttons in use and hands every name
 * to FirstTimeEver with the settings store. Nothing here remembers earlier reports, so a held
 * button is passed on again at each notification.
 */
#include "level/DrivingButtonFirstUses.h"

#include "analytics/events/AnalyticsEvents.h"
#include "engine/loop/Runtime.h"
#include "engine/vehicle/CarController.h"
#include "host/KorinManager.h"
#include "level/GameManager.h"

void DrivingButtonFirstUses::OnEnable() {
    // A set id means the subscription still stands, so a repeated OnEnable does not report
    // everything twice.
    if (_listener)
        return;
    _listener = Engine::VehicleControls::Instance().ButtonsTested().Add(
        [this](const Engine::DrivingButtonInputs& buttons) { Report(buttons); });
}

void DrivingButtonFirstUses::OnDisable() {
    if (!_listener)
        return;
    // The listener captures this, so it must be removed before the component goes away; clearing
    // the id lets OnEnable subscribe again.
    Engine::VehicleControls::Instance().ButtonsTested().Remove(_listener);
    _listener = {};
}

std::vector<std::string_view> DrivingButtonFirstUses::Actions(
    const Engine::DrivingButtonInputs& buttons, bool drivingBackwards) {
    std::vector<std::string_view> actions;
    if (buttons.SteerLeft > UsedAbove)
        actions.push_back("ArrowLeft");
    if (buttons.SteerRight > UsedAbove)
        actions.push_back("ArrowRight");
    if (buttons.Throttle > UsedAbove)
        actions.push_back("Accelerate");
    if (buttons.Brake > UsedAbove)
        actions.push_back(drivingBackwards ? "Reverse" : "Brake");
    return actions;
}

void DrivingButtonFirstUses::Report(const Engine::DrivingButtonInputs& buttons) {
    Tarn::Services::IAnalyticsAggregationService* analytics = KorinManager::Analytics();
    if (!analytics)
        return;
    // Without a player car or its controller, the brake is reported as "Brake".
    bool backwards = false;
    if (Engine::GameObject* car = GameManager::MainPlayer.Get())
        if (const auto* controller = car->GetComponent<Engine::CarController>())
            backwards = controller->Direction() < 0;
    Engine::ISettingsStore& store = Engine::Runtime::Current().Settings();
    for (std::string_view action : Actions(buttons, backwards))
        Tarn::Services::AnalyticsEvents::FirstTimeEver(*analytics, store, action);
}
