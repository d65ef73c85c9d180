#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "persistence/json/JsonMembers.h"
#include "persistence/json/JsonTypeRegistry.h"
#include "persistence/models/ISingletonModel.h"

namespace Tarn::Models {

// One device the player has played on: the platform's unique device
// identifier, the device model name and the operating system description.
// Each text may be unset, which is distinct from an empty text.
struct DeviceModel final : Shared::ISingletonModel {
    std::optional<std::string> DeviceId;
    std::optional<std::string> HardwareModel;
    std::optional<std::string> OperatingSystem;

    DeviceModel() = default;
    DeviceModel(std::optional<std::string> deviceId, std::optional<std::string> hardwareModel,
                std::optional<std::string> operatingSystem)
        : DeviceId(std::move(deviceId)),
          HardwareModel(std::move(hardwareModel)),
          OperatingSystem(std::move(operatingSystem)) {}

    std::string Id() const override { return "DeviceModel"; }

    // {a random UUID made on first use, "DeveloperHardware", "DeveloperOs"};
    // the same value for the rest of the process.
    static const DeviceModel& Developer();

    friend bool operator==(const DeviceModel& a, const DeviceModel& b) {
        return Shared::FieldsEqual(a, b);
    }

    static constexpr std::string_view JsonTypeName = "Tarn.Models.DeviceModel";
    static auto JsonMembers() {
        using Shared::JsonField;
        return std::make_tuple(JsonField("DeviceId", &DeviceModel::DeviceId),
                               JsonField("HardwareModel", &DeviceModel::HardwareModel),
                               JsonField("OperatingSystem", &DeviceModel::OperatingSystem),
                               Shared::JsonProperty("Id", &DeviceModel::Id));
    }
};

}  // namespace Tarn::Models

TARN_REGISTER_JSON_TYPE(Tarn::Models::DeviceModel)
