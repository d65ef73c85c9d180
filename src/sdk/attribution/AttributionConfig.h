#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "sdk/attribution/ConversionData.h"

namespace Sdk {

// How the local attribution SDK answers once started.
enum class AttributionAnswer {
    ConversionData,  // onConversionDataSuccess with the configured data
    Failure,         // onConversionDataFail with the configured message
    Never,           // no callback at all (the caller's time-out decides)
};

// The behaviour of the local attribution SDK.
struct AttributionSdkOptions {
    AttributionAnswer Answer = AttributionAnswer::ConversionData;
    // Game seconds from the start of the SDK to its answer (0: the next
    // main-loop pass). Stands still while game time is stopped.
    double DelaySeconds = 0.5;
    // An organic first launch unless configured otherwise.
    ConversionData Data = DefaultConversionData();
    std::string FailureMessage = "No conversion data available";
    // Echo the SDK's own debug lines to the platform log.
    bool DebugLog = false;

    static ConversionData DefaultConversionData() {
        return ConversionData{{"is_first_launch", true}, {"af_status", "Organic"}};
    }
};

// The "attribution" section of the service configuration. The developer key
// and application id are build configuration; they are never logged.
struct AttributionConfig {
    std::string DevKey;
    std::string AppId;
    AttributionSdkOptions Sdk;
};

class AttributionConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The largest answer delay accepted, in seconds.
inline constexpr double MaxAttributionDelaySeconds = 3600.0;

// Reads the "attribution" section of a service configuration document
// (`services` is the whole document). Every key is optional; a missing
// section gives the defaults. A section that is not an object, an unknown
// key or a value of the wrong kind raises AttributionConfigError naming
// `source` and the field ("services.json: attribution.DelaySeconds must be
// ...").
//
//   "attribution": {
//     "DevKey": "...", "AppId": "...",
//     "Answer": "ConversionData" | "Failure" | "Never",
//     "DelaySeconds": 0.5,
//     "ConversionData": { "is_first_launch": true, "af_status": "Organic" },
//     "FailureMessage": "...",
//     "DebugLog": false
//   }
// The ordered form keeps the conversion data's keys in the order of the file.
AttributionConfig ParseAttributionConfig(const nlohmann::ordered_json& services,
                                         std::string_view source = "services.json");
AttributionConfig ParseAttributionConfig(const nlohmann::json& services,
                                         std::string_view source = "services.json");

// Reads and parses a service configuration file. A file that is missing,
// unreadable or not JSON raises AttributionConfigError too.
AttributionConfig LoadAttributionConfig(const std::filesystem::path& servicesFile);

}  // namespace Sdk
