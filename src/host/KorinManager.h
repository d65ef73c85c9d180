#pragma once

#include <memory>

#include "analytics/models/AccountInfo.h"
#include "analytics/services/IAnalyticsAggregationService.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "foundation/time/DateTime.h"

// The services host: it lives in the boot scene, survives every scene change
// and holds the shared services for the whole process. Level play reaches it
// through Instance; when no host is present (a game scene started directly)
// reports are skipped and the account counts as not new.
class KorinManager : public Engine::Component {
public:
    // The host in use: the first one created.
    static inline Engine::Ref<KorinManager> Instance;

    std::shared_ptr<Tarn::Services::IAnalyticsAggregationService> AnalyticsAggregationService;
    Tarn::Models::AccountInfo AccountInfo;
    // Start of the load-time measurement.
    static inline Tarn::Shared::DateTime GameLoadingStartTime;
    bool HasGameLoadedEventSent = false;
    bool PrivacyPolicyHasBeenCleared = true;

    void Awake() override;
    void OnDestroy() override;

    // Reports GameLoaded once per run, with the time since GameLoadingStartTime.
    void SendGameLoadedEvent();

    // The aggregation service of the host in use, or nullptr without a host.
    static Tarn::Services::IAnalyticsAggregationService* Analytics();
};
