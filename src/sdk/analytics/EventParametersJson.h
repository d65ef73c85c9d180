#pragma once

#include <span>
#include <string>

#include "sdk/analytics/AnalyticsParameter.h"

namespace Sdk {

// The JSON object text of an event's parameters, as the events table stores
// it: members in the order given, compact. A name given twice keeps its first
// place and takes the last value, as assigning members of a JSON object
// does. Texts are escaped (invalid UTF-8 replaced with U+FFFD); NaN and the
// infinities, which a JSON number cannot hold, are the texts "NaN",
// "Infinity" and "-Infinity", as the event log line shows them.
std::string EventParametersJson(std::span<const AnalyticsParameter> parameters);

}  // namespace Sdk
