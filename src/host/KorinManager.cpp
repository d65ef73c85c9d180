#include "host/KorinManager.h"

#include "analytics/events/AnalyticsEvents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifetime.h"
#include "foundation/time/Clock.h"

void KorinManager::Awake() {
    if (Instance && Instance.Get() != this) {
        // A second host (a scene loaded again) removes itself.
        Engine::Destroy(GetGameObject());
        return;
    }
    Instance = *this;
    if (GameLoadingStartTime.Ticks.count() == 0) {
        GameLoadingStartTime = Tarn::Shared::Clock::UtcNow();
    }
}

void KorinManager::OnDestroy() {
    if (Instance.Get() == this) {
        Instance = {};
    }
}

void KorinManager::SendGameLoadedEvent() {
    if (HasGameLoadedEventSent || !PrivacyPolicyHasBeenCleared || !AnalyticsAggregationService) {
        return;
    }
    HasGameLoadedEventSent = true;
    auto elapsed = Tarn::Shared::Clock::UtcNow().Ticks - GameLoadingStartTime.Ticks;
    Tarn::Services::AnalyticsEvents::GameLoaded(
        *AnalyticsAggregationService, Tarn::Services::AnalyticsEvents::Milliseconds(elapsed));
}

Tarn::Services::IAnalyticsAggregationService* KorinManager::Analytics() {
    KorinManager* host = Instance.Get();
    return host ? host->AnalyticsAggregationService.get() : nullptr;
}
