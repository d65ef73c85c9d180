#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Sdk {

// Conversion or attribution data as the attribution SDK hands it over: a map
// from text keys to values (texts, booleans, numbers or null), in the order
// the SDK wrote them. Always a JSON object.
using ConversionData = nlohmann::ordered_json;

// The map a callback's text holds. Nothing for a text that is not a JSON
// object (the SDK's parser gives no map then).
std::optional<ConversionData> ParseConversionData(std::string_view text);

}  // namespace Sdk
