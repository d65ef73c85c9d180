#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "persistence/json/JsonMembers.h"
#include "persistence/json/JsonTypeRegistry.h"
#include "persistence/models/ISingletonModel.h"

namespace Tarn::Models {

// Where the player came from, as install attribution reports it. Each text
// may be unset, which is distinct from an empty text. The empty record (all
// four unset) means that there is no attribution.
struct AcquisitionSourceModel final : Shared::ISingletonModel {
    std::optional<std::string> AcquisitionPlatform;
    std::optional<std::string> CampaignId;
    std::optional<std::string> AdSetId;
    std::optional<std::string> AdId;

    AcquisitionSourceModel() = default;
    AcquisitionSourceModel(std::optional<std::string> acquisitionPlatform,
                           std::optional<std::string> campaignId,
                           std::optional<std::string> adSetId, std::optional<std::string> adId)
        : AcquisitionPlatform(std::move(acquisitionPlatform)),
          CampaignId(std::move(campaignId)),
          AdSetId(std::move(adSetId)),
          AdId(std::move(adId)) {}

    std::string Id() const override { return "AcquisitionSourceModel"; }

    // {"DevelopmentPlatform", "DeveloperCampaign", "DeveloperAdSet", "DeveloperAd"}.
    static const AcquisitionSourceModel& Developer();
    // {"Organic", unset, unset, unset}.
    static const AcquisitionSourceModel& Organic();

    friend bool operator==(const AcquisitionSourceModel& a, const AcquisitionSourceModel& b) {
        return Shared::FieldsEqual(a, b);
    }

    static constexpr std::string_view JsonTypeName = "Tarn.Models.AcquisitionSourceModel";
    static auto JsonMembers() {
        using Shared::JsonField;
        return std::make_tuple(
            JsonField("AcquisitionPlatform", &AcquisitionSourceModel::AcquisitionPlatform),
            JsonField("CampaignId", &AcquisitionSourceModel::CampaignId),
            JsonField("AdSetId", &AcquisitionSourceModel::AdSetId),
            JsonField("AdId", &AcquisitionSourceModel::AdId),
            Shared::JsonProperty("Id", &AcquisitionSourceModel::Id));
    }
};

}  // namespace Tarn::Models

TARN_REGISTER_JSON_TYPE(Tarn::Models::AcquisitionSourceModel)
