#pragma once

#include "analytics/models/AnalyticsModel.h"

namespace Tarn::Models {

// The identity the services host holds for this run (not stored).
struct AccountInfo {
    Models::AnalyticsModel AnalyticsModel;
    // The identity record was created in this run.
    bool IsNewAccount = false;

    friend bool operator==(const AccountInfo&, const AccountInfo&) = default;
};

}  // namespace Tarn::Models
