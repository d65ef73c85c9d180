#pragma once

#include "persistence/models/IModel.h"

namespace Tarn::Shared {

// A record of which exactly one exists; its Id is the constant short name of
// its type, so it is stored under the product name, "-" and that name.
class ISingletonModel : public IModel {
protected:
    ISingletonModel() = default;
    ISingletonModel(const ISingletonModel&) = default;
    ISingletonModel& operator=(const ISingletonModel&) = default;
};

}  // namespace Tarn::Shared
