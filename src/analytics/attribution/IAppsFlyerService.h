#pragma once

#include "analytics/models/AcquisitionSourceModel.h"
#include "foundation/tasks/CancellationToken.h"
#include "foundation/tasks/Task.h"

namespace Tarn::Services {

// Install attribution: where a new player came from.
class IAppsFlyerService {
public:
    virtual ~IAppsFlyerService() = default;

    // Waits for the attribution SDK's conversion data (at most the receiver's
    // time-out) and turns it into a record. Always completes with a record:
    // the empty one when nothing usable arrived.
    virtual Shared::Task<Models::AcquisitionSourceModel> SynchronizeWithServers(
        Shared::CancellationToken ct) = 0;
};

}  // namespace Tarn::Services
