#pragma once

#include <cstdint>
#include <string>

namespace Sdk::Ads {

// A request for an ad. The local network serves no targeting, so a request
// carries nothing; every load takes a fresh one.
struct AdRequest {};

// The three ad formats the network serves.
enum class AdFormat : std::uint8_t { AppOpen, Banner, Rewarded };
const char* AdFormatName(AdFormat format);

// Banner sizes and places on the screen.
enum class AdSize : std::uint8_t { Banner };
enum class AdPosition : std::uint8_t { Top, Bottom };

// Why an ad did not load or did not show: a code, a message and the text
// form that log lines append.
struct AdError {
    int Code = 0;
    std::string Message;
    std::string ToString() const { return "Code " + std::to_string(Code) + ": " + Message; }
};
using LoadAdError = AdError;

// The network's error codes.
enum AdErrorCode : int {
    InternalError = 0,
    InvalidRequest = 1,
    NoFill = 3,
    AdAlreadyShown = 4,
    AnotherAdShowing = 6,
};

// What the network tells about the response that filled an ad.
struct ResponseInfo {
    std::string ResponseId;
    std::string AdUnitId;
    std::string ToString() const;
};

// What an impression earned: micro-units of the currency.
struct AdValue {
    std::int64_t ValueMicros = 0;
    std::string CurrencyCode;
};

// What a rewarded ad grants, as the network reports it.
struct Reward {
    std::string Type;
    double Amount = 0;
};

// The outcome of starting the SDK.
struct InitializationStatus {
    bool Ready = true;
};

}  // namespace Sdk::Ads
