#pragma once

#include "persistence/models/IIdentifiable.h"

namespace Tarn::Shared {

// A record that the saving service may store.
class IModel : public IIdentifiable {
protected:
    IModel() = default;
    IModel(const IModel&) = default;
    IModel& operator=(const IModel&) = default;
};

}  // namespace Tarn::Shared
