/*
 * Builds each of the two fixed attribution records once, on its first call, and returns a
 * reference to that same constant object from then on.
 */
#include "analytics/models/AcquisitionSourceModel.h"

namespace Tarn::Models {

const AcquisitionSourceModel& AcquisitionSourceModel::Developer() {
    static const AcquisitionSourceModel value("DevelopmentPlatform", "DeveloperCampaign",
                                              "DeveloperAdSet", "DeveloperAd");
    return value;
}

const AcquisitionSourceModel& AcquisitionSourceModel::Organic() {
    static const AcquisitionSourceModel value("Organic", std::nullopt, std::nullopt, std::nullopt);
    return value;
}

}  // namespace Tarn::Models
