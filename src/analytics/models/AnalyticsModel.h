#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "analytics/models/AcquisitionSourceModel.h"
#include "analytics/models/DeviceModel.h"
#include "persistence/json/JsonMembers.h"
#include "persistence/json/JsonTypeRegistry.h"
#include "persistence/models/ISingletonModel.h"

namespace Tarn::Models {

// The player's analytics identity, stored once per install. The empty record
// (no id, no attribution, no devices) means that there is no identity, and
// analytics then stay off.
struct AnalyticsModel final : Shared::ISingletonModel {
    // A random UUID in its canonical 36-character text form.
    std::optional<std::string> PlayerAnalyticsId;
    Models::AcquisitionSourceModel AcquisitionSourceModel;
    // One entry, the current device, when the identity is created.
    std::vector<DeviceModel> DeviceInfo;

    AnalyticsModel() = default;
    AnalyticsModel(std::optional<std::string> playerAnalyticsId,
                   Models::AcquisitionSourceModel acquisitionSourceModel,
                   std::vector<DeviceModel> deviceInfo)
        : PlayerAnalyticsId(std::move(playerAnalyticsId)),
          AcquisitionSourceModel(std::move(acquisitionSourceModel)),
          DeviceInfo(std::move(deviceInfo)) {}

    std::string Id() const override { return "AnalyticsModel"; }

    // {a random UUID made on first use, AcquisitionSourceModel::Developer(),
    // a list of DeviceModel::Developer()}; the same value for the rest of the
    // process.
    static const AnalyticsModel& Developer();

    friend bool operator==(const AnalyticsModel& a, const AnalyticsModel& b) {
        return Shared::FieldsEqual(a, b);
    }

    static constexpr std::string_view JsonTypeName = "Tarn.Models.AnalyticsModel";
    static auto JsonMembers() {
        using Shared::JsonField;
        return std::make_tuple(
            JsonField("PlayerAnalyticsId", &AnalyticsModel::PlayerAnalyticsId),
            JsonField("AcquisitionSourceModel", &AnalyticsModel::AcquisitionSourceModel),
            JsonField("DeviceInfo", &AnalyticsModel::DeviceInfo),
            Shared::JsonProperty("Id", &AnalyticsModel::Id));
    }
};

}  // namespace Tarn::Models

TARN_REGISTER_JSON_TYPE(Tarn::Models::AnalyticsModel)
