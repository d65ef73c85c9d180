#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/tasks/Task.h"
#include "sdk/attribution/AttributionConfig.h"
#include "sdk/attribution/IConversionDataCallbacks.h"

namespace Sdk {

// The local stand-in for the install-attribution SDK. Initialise it with a
// developer key, an application id and the receiver of its callbacks, then
// start it: it answers once, on a later main-loop pass, as its options say —
// the configured conversion data after DelaySeconds of game time, a failure,
// or never. A start without a developer key or application id is answered
// with a failure naming what is missing (the key itself is never written
// anywhere).
//
// Callbacks arrive on the main loop (a pass of the task scheduler), never
// inside InitSDK or StartSDK. Destroying the SDK drops an answer still due,
// so the receiver must outlive it (the receiver owns its SDK).
class LocalAttributionSdk {
public:
    explicit LocalAttributionSdk(AttributionSdkOptions options = {});
    ~LocalAttributionSdk();
    LocalAttributionSdk(const LocalAttributionSdk&) = delete;
    LocalAttributionSdk& operator=(const LocalAttributionSdk&) = delete;

    void InitSDK(std::string devKey, std::string appId, IConversionDataCallbacks* receiver);
    // Starts the SDK; a second start does nothing. Needs a running engine
    // (game time and the main loop).
    void StartSDK();
    // The SDK's own debug log: one line per call, kept in DebugLines() and,
    // with the DebugLog option, written to the platform log.
    void SendDebugLog(std::string_view callbackName, std::string_view text);

    bool IsInitialized() const { return _initialized; }
    bool IsStarted() const { return _started; }
    const std::string& AppId() const { return _appId; }
    const AttributionSdkOptions& Options() const { return _options; }
    const std::vector<std::string>& DebugLines() const { return _debugLines; }

private:
    struct Pending;
    static Tarn::Shared::Task<> Deliver(std::weak_ptr<Pending> weak);

    AttributionSdkOptions _options;
    std::string _devKey;
    std::string _appId;
    IConversionDataCallbacks* _receiver = nullptr;
    bool _initialized = false;
    bool _started = false;
    std::vector<std::string> _debugLines;
    // The answer still due; the delivery task holds it weakly.
    std::shared_ptr<Pending> _pending;
    Tarn::Shared::Task<> _delivery;
};

}  // namespace Sdk
