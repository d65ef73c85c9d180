/*
 * Turns the attribution SDK's callbacks into one awaitable result. Awake claims the shared
 * Instance, Start creates the SDK with this object as callback target, and the conversion
 * callbacks fill both ConversionDataResult and the completion source. The completion source takes
 * the first of success, failure or time-out, while ConversionDataResult follows later conversion
 * callbacks as well. The time-out runs from the call of StartTimeout, not from Start.
 */
#include "analytics/attribution/AppsFlyerReceiver.h"

#include <utility>

#include "engine/core/Lifetime.h"
#include "foundation/logging/PlatformLog.h"
#include "foundation/logging/TarnLogger.h"
#include "foundation/logging/TarnLoggerExtensions.h"

namespace Tarn::Services {

AppsFlyerReceiver::AppsFlyerReceiver() : Logger(std::make_shared<TarnLogger>()) {}

AppsFlyerReceiver::~AppsFlyerReceiver() = default;

// Start reads these fields once; calling this later changes the fields but not the SDK already
// running.
void AppsFlyerReceiver::Configure(const Sdk::AttributionConfig& config) {
    DevKey = config.DevKey;
    AppID = config.AppId;
    SdkOptions = config.Sdk;
}

void AppsFlyerReceiver::Awake() {
    Engine::DontDestroyOnLoad(GetGameObject());
    // The reference tests false once its object is gone, so a receiver created after that can take
    // the place.
    if (!Instance) {
        Instance = *this;
        LogDebugYellow(Logger, "Apssflyer instance is set", TARN_CALLER);
    } else {
        LogWarning(Logger, "Apssflyer instance already exists, destroying this", TARN_CALLER);
        Engine::Destroy(*this);
    }
    ConversionDataResult = Sdk::ConversionData::object();
    AttributionDataResult = Sdk::ConversionData::object();
}

void AppsFlyerReceiver::Start() {
    _sdk = std::make_unique<Sdk::LocalAttributionSdk>(SdkOptions);
    _sdk->InitSDK(DevKey, AppID, this);
    _sdk->StartSDK();
}

void AppsFlyerReceiver::OnDestroy() {
    // No answer can come once the receiver is gone (a waiting service notices
    // that the receiver no longer exists).
    _sdk.reset();
}

void AppsFlyerReceiver::onConversionDataSuccess(const std::string& conversionData) {
    Shared::PlatformLog::Info("Conversion Data received: " + conversionData);
    SdkDebugLog("onConversionDataSuccess", conversionData);
    ConversionDataResultType parsed = Sdk::ParseConversionData(conversionData);
    // The field is copied before parsed is moved away. For unreadable text the field gets an empty
    // map but the task gets nullopt, so a waiter can tell the two apart.
    ConversionDataResult = parsed ? *parsed : Sdk::ConversionData::object();
    ConversionDataReceivedTaskCompletionSource.TrySetResult(std::move(parsed));
}

void AppsFlyerReceiver::onConversionDataFail(const std::string& error) {
    Shared::PlatformLog::Warning(error);
    SdkDebugLog("onConversionDataFail", error);
    ConversionDataResult = Sdk::ConversionData::object();
    ConversionDataReceivedTaskCompletionSource.TrySetResult(
        ConversionDataResultType(Sdk::ConversionData::object()));
}

void AppsFlyerReceiver::onAppOpenAttribution(const std::string& attributionData) {
    Shared::PlatformLog::Info("Attribution Data received: " + attributionData);
    SdkDebugLog("onAppOpenAttribution", attributionData);
    AttributionDataResult =
        Sdk::ParseConversionData(attributionData).value_or(Sdk::ConversionData::object());
}

void AppsFlyerReceiver::onAppOpenAttributionFailure(const std::string& error) {
    Shared::PlatformLog::Warning(error);
    SdkDebugLog("onAppOpenAttributionFailure", error);
    AttributionDataResult = Sdk::ConversionData::object();
}

void AppsFlyerReceiver::StartTimeout() {
    StartRoutine(TimeoutInitialization());
}

Engine::Routine AppsFlyerReceiver::TimeoutInitialization() {
    co_yield Engine::WaitForSeconds{ConversionDataTimeout};
    // Data that comes after the time-out still updates ConversionDataResult, but its TrySetResult
    // has no effect.
    if (!ConversionDataReceivedTaskCompletionSource.GetTask().IsCompleted()) {
        Shared::PlatformLog::Error("Timeout while waiting for AppsFlyer conversion data.");
        ConversionDataReceivedTaskCompletionSource.TrySetResult(
            ConversionDataResultType(Sdk::ConversionData::object()));
    }
}

void AppsFlyerReceiver::SdkDebugLog(std::string_view callbackName, std::string_view text) {
    // No SDK exists before Start or after OnDestroy; the text is then dropped.
    if (_sdk) {
        _sdk->SendDebugLog(callbackName, text);
    }
}

}  // namespace Tarn::Services
