/*
 * Parses text without exceptions, so malformed text, arrays and bare values all come back as an
 * empty optional.
 */
#include "sdk/attribution/ConversionData.h"

namespace Sdk {

std::optional<ConversionData> ParseConversionData(std::string_view text) {
    ConversionData parsed = ConversionData::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        return std::nullopt;
    }
    return parsed;
}

}  // namespace Sdk
