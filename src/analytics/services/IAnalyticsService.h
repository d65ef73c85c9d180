#pragma once

#include <string_view>

#include "analytics/services/ParameterMap.h"
#include "analytics/services/PlayerPropertyValue.h"
#include "foundation/tasks/Task.h"

namespace Tarn::Services {

// An analytics backend as the aggregation service sees it.
class IAnalyticsService {
public:
    virtual ~IAnalyticsService() = default;

    // Completes with true when the backend is ready.
    virtual Shared::Task<bool> Connect() = 0;
    // True when the event was handed to the backend. `parametersJson` is
    // parameters.ToJson(), made once by the caller and shared by every line
    // that shows the event.
    virtual bool SendEvent(std::string_view name, const ParameterMap& parameters,
                           std::string_view parametersJson) = 0;
    // The same, making the JSON text here.
    bool SendEvent(std::string_view name, const ParameterMap& parameters) {
        return SendEvent(name, parameters, parameters.ToJson());
    }
    // True when the property was handed to the backend.
    virtual bool SetUserProperty(std::string_view key, const PlayerPropertyValue& value) = 0;
};

}  // namespace Tarn::Services
