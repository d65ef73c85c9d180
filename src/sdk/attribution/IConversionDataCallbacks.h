#pragma once

#include <string>

namespace Sdk {

// What the attribution SDK calls back with, on the main loop. The texts are
// as the SDK delivers them: JSON objects for data, plain text for errors.
class IConversionDataCallbacks {
public:
    virtual ~IConversionDataCallbacks() = default;

    virtual void onConversionDataSuccess(const std::string& conversionData) = 0;
    virtual void onConversionDataFail(const std::string& error) = 0;
    virtual void onAppOpenAttribution(const std::string& attributionData) = 0;
    virtual void onAppOpenAttributionFailure(const std::string& error) = 0;
};

}  // namespace Sdk
