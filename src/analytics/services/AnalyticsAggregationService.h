#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "persistence/json/JsonMembers.h"
#include "persistence/json/JsonTypeRegistry.h"
#include "persistence/models/ISingletonModel.h"

namespace Tarn::Services {

class AnalyticsAggregationService {
public:
    // The minutes-played counter, stored through the saving service under
    // the product name + "-MinutesPlayedModel".
    struct MinutesPlayedModel final : Shared::ISingletonModel {
        std::int32_t SecondsPlayedThisMinute = 0;
        std::int32_t MinutesPlayed = 0;

        MinutesPlayedModel() = default;
        MinutesPlayedModel(std::int32_t secondsPlayedThisMinute, std::int32_t minutesPlayed)
            : SecondsPlayedThisMinute(secondsPlayedThisMinute), MinutesPlayed(minutesPlayed) {}

        std::string Id() const override { return "MinutesPlayedModel"; }

        friend bool operator==(const MinutesPlayedModel& a, const MinutesPlayedModel& b) {
            return Shared::FieldsEqual(a, b);
        }

        static constexpr std::string_view JsonTypeName =
            "Tarn.Services.AnalyticsAggregationService+MinutesPlayedModel";
        static auto JsonMembers() {
            using Shared::JsonField;
            return std::make_tuple(
                JsonField("SecondsPlayedThisMinute", &MinutesPlayedModel::SecondsPlayedThisMinute),
                JsonField("MinutesPlayed", &MinutesPlayedModel::MinutesPlayed),
                Shared::JsonProperty("Id", &MinutesPlayedModel::Id));
        }
    };
};

}  // namespace Tarn::Services

TARN_REGISTER_JSON_TYPE(Tarn::Services::AnalyticsAggregationService::MinutesPlayedModel)
