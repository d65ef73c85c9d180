#pragma once

#include <memory>
#include <optional>
#include <string>

#include "analytics/attribution/IAppsFlyerReceiver.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routines/Routine.h"
#include "foundation/logging/ITarnLogger.h"
#include "foundation/tasks/TaskCompletionSource.h"
#include "sdk/attribution/AttributionConfig.h"
#include "sdk/attribution/ConversionData.h"
#include "sdk/attribution/IConversionDataCallbacks.h"
#include "sdk/attribution/LocalAttributionSdk.h"

namespace Tarn::Services {

// The boot-scene component that starts the attribution SDK and takes its
// callbacks. It survives scene changes; the first one created is the
// instance for the whole run, and any later one destroys itself.
//
// Set DevKey, AppID and SdkOptions (or Configure) before the component
// starts: its Start initialises and starts the SDK. The conversion data ends
// up in ConversionDataReceivedTaskCompletionSource once per run: the data, an
// empty map on a failure callback or time-out, or no map (nullopt) when the
// SDK's text could not be read as a map.
class AppsFlyerReceiver final : public Engine::Component,
                                public Sdk::IConversionDataCallbacks,
                                public IAppsFlyerReceiver {
public:
    using ConversionDataResultType = std::optional<Sdk::ConversionData>;

    static inline Engine::Ref<AppsFlyerReceiver> Instance;
    // Seconds of game time to wait for the conversion data.
    static constexpr float ConversionDataTimeout = 5.0f;

    AppsFlyerReceiver();
    ~AppsFlyerReceiver() override;

    // The last conversion data / app-open attribution data received.
    Sdk::ConversionData ConversionDataResult = Sdk::ConversionData::object();
    Sdk::ConversionData AttributionDataResult = Sdk::ConversionData::object();
    std::shared_ptr<Shared::ITarnLogger> Logger;
    Shared::TaskCompletionSource<ConversionDataResultType>
        ConversionDataReceivedTaskCompletionSource;
    // Build configuration; never logged.
    std::string DevKey;
    std::string AppID;
    // How the local SDK answers.
    Sdk::AttributionSdkOptions SdkOptions;

    // DevKey, AppID and SdkOptions from the service configuration.
    void Configure(const Sdk::AttributionConfig& config);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void onConversionDataSuccess(const std::string& conversionData) override;
    void onConversionDataFail(const std::string& error) override;
    void onAppOpenAttribution(const std::string& attributionData) override;
    void onAppOpenAttributionFailure(const std::string& error) override;

    // Starts TimeoutInitialization.
    void StartTimeout();
    // Waits ConversionDataTimeout seconds of game time, then completes the
    // completion source with an empty map if nothing came before.
    Engine::Routine TimeoutInitialization();

    // The SDK this receiver started (nullptr before Start).
    Sdk::LocalAttributionSdk* AttributionSdk() const { return _sdk.get(); }

private:
    void SdkDebugLog(std::string_view callbackName, std::string_view text);

    std::unique_ptr<Sdk::LocalAttributionSdk> _sdk;
};

}  // namespace Tarn::Services
