/*
 * Builds the developer identity on first call, joining a fresh random id with the developer
 * attribution and device.
 */
#include "analytics/models/AnalyticsModel.h"

#include "analytics/models/UuidText.h"

namespace Tarn::Models {

const AnalyticsModel& AnalyticsModel::Developer() {
    static const AnalyticsModel value(NewUuidText(), AcquisitionSourceModel::Developer(),
                                      {DeviceModel::Developer()});
    return value;
}

}  // namespace Tarn::Models
