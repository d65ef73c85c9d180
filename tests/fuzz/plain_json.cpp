// Arbitrary bytes through the plain-form reader: it either reads a value or
// raises JsonSerializationException, and whatever it reads writes back and
// reads again as the same value.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "analytics/models/AnalyticsModel.h"
#include "analytics/services/AnalyticsAggregationService.h"
#include "persistence/json/SerializationExtension.h"

namespace {

using namespace Tarn::Shared;

template <class T>
void RoundTrip(std::string_view text) {
    T value;
    try {
        value = FromJson<T>(text);
    } catch (const JsonSerializationException&) {
        return;
    }
    std::string written;
    try {
        written = ToJson(value);
    } catch (const JsonSerializationException&) {
        // Only texts that are not valid UTF-8 may fail to be written, and the
        // reader never gives those.
        FUZZ_CHECK(false);
    }
    FUZZ_CHECK(FromJson<T>(written) == value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RoundTrip<std::vector<std::string>>(text);
    RoundTrip<std::optional<std::vector<std::optional<std::string>>>>(text);
    RoundTrip<std::int32_t>(text);
    RoundTrip<bool>(text);
    RoundTrip<Tarn::Models::AnalyticsModel>(text);
    RoundTrip<Tarn::Services::AnalyticsAggregationService::MinutesPlayedModel>(text);
    return 0;
}
