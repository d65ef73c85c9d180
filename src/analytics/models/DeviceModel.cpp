/*
 * Builds the developer device on first call; its random id then stays fixed.
 */
#include "analytics/models/DeviceModel.h"

#include "analytics/models/UuidText.h"

namespace Tarn::Models {

const DeviceModel& DeviceModel::Developer() {
    static const DeviceModel value(NewUuidText(), "DeveloperHardware", "DeveloperOs");
    return value;
}

}  // namespace Tarn::Models
