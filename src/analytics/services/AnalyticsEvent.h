#pragma once

#include <memory>
#include <string>

#include "analytics/services/ParameterMap.h"

namespace Tarn::Services {

// An analytics event: its name and its parameter map. The map is shared, not
// copied, so queues and the recently-sent log hold the caller's map itself.
struct AnalyticsEvent {
    std::string Name;
    std::shared_ptr<const ParameterMap> Parameters;
};

}  // namespace Tarn::Services
