#pragma once

#include <memory>

#include "analytics/attribution/IAppsFlyerService.h"
#include "analytics/models/AcquisitionSourceModel.h"
#include "foundation/logging/ITarnLogger.h"
#include "sdk/attribution/ConversionData.h"

namespace Tarn::Services {

// Waits for the conversion data that AppsFlyerReceiver collects and maps it
// to an AcquisitionSourceModel. Every expected failure (running in the
// editor, no receiver, failed or missing data, time-out, data that is not for
// a first launch) gives the empty record, so start-up goes on.
//
// The host calls it once, when it creates a new identity record:
//     auto source = co_await appsFlyerService->SynchronizeWithServers(token);
// The wait ends with the data, a failure callback or the receiver's
// 5-second game-time time-out; the token is not consulted. Later calls in the
// same run get the same data at once.
class AppsFlyerService final : public IAppsFlyerService {
public:
    explicit AppsFlyerService(std::shared_ptr<Shared::ITarnLogger> logger);

    Shared::Task<Models::AcquisitionSourceModel> SynchronizeWithServers(
        Shared::CancellationToken ct) override;

    // The record the conversion data describes. False, with the empty record,
    // when the data has no first-launch flag (an error line) or is not for a
    // first launch (silently).
    bool TryCreateAcquisitionSourceModel(const Sdk::ConversionData& conversionDataDictionary,
                                         Models::AcquisitionSourceModel& acquisitionModel);

    std::shared_ptr<Shared::ITarnLogger> Logger;
};

}  // namespace Tarn::Services
