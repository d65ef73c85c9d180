#pragma once

namespace Tarn::Services {

// Marks the component that receives the attribution SDK's callbacks.
class IAppsFlyerReceiver {
public:
    virtual ~IAppsFlyerReceiver() = default;
};

}  // namespace Tarn::Services
