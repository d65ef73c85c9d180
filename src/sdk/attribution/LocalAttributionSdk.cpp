/*
 * Answers a start with at most one callback, made from a coroutine on the main loop. InitSDK
 * stores the keys and the receiver, StartSDK settles the outcome, text and due time in a shared
 * record, and Deliver checks game time once per pass until the answer is due. InitSDK has to come
 * first: a start refused for lack of it still counts as the one start.
 */
#include "sdk/attribution/LocalAttributionSdk.h"

#include <exception>
#include <utility>

#include "engine/loop/Time.h"
#include "foundation/logging/PlatformLog.h"
#include "foundation/tasks/MainLoopScheduler.h"
#include "foundation/tasks/Task.h"

namespace Sdk {

// A snapshot taken at start, so a later InitSDK does not change an answer already due.
struct LocalAttributionSdk::Pending {
    IConversionDataCallbacks* Receiver = nullptr;
    double DueGameTime = 0;
    bool Success = true;
    std::string Text;
};

// Waits on the main loop until the answer is due, then delivers it, unless
// the SDK that made it is gone by then.
Tarn::Shared::Task<> LocalAttributionSdk::Deliver(std::weak_ptr<Pending> weak) {
    do {
        // Yielding before the first check keeps the callback out of StartSDK even when the due
        // time has already come.
        co_await Tarn::Shared::Yield();
        // Locked anew after each yield. A strong reference held across the yield would keep the
        // record alive after its SDK is gone, and the answer would still be delivered.
        auto pending = weak.lock();
        if (!pending) {
            co_return;
        }
        if (Engine::Time::TimeSinceStart() < pending->DueGameTime) {
            continue;
        }
        try {
            if (pending->Success) {
                pending->Receiver->onConversionDataSuccess(pending->Text);
            } else {
                pending->Receiver->onConversionDataFail(pending->Text);
            }
        } catch (const std::exception& error) {
            Tarn::Shared::PlatformLog::Error(
                std::string("Attribution SDK: the conversion data callback failed: ") +
                error.what());
        }
        co_return;
    } while (true);
}

LocalAttributionSdk::LocalAttributionSdk(AttributionSdkOptions options)
    : _options(std::move(options)) {}

LocalAttributionSdk::~LocalAttributionSdk() = default;

void LocalAttributionSdk::InitSDK(std::string devKey, std::string appId,
                                  IConversionDataCallbacks* receiver) {
    _devKey = std::move(devKey);
    _appId = std::move(appId);
    _receiver = receiver;
    _initialized = true;
}

void LocalAttributionSdk::StartSDK() {
    if (_started) {
        return;
    }
    _started = true;
    if (!_initialized || _receiver == nullptr) {
        Tarn::Shared::PlatformLog::Error("Attribution SDK: started before it was initialised");
        return;
    }
    auto pending = std::make_shared<Pending>();
    pending->Receiver = _receiver;
    pending->DueGameTime = Engine::Time::TimeSinceStart() + _options.DelaySeconds;
    // Missing keys win over the configured answer, even Never, and skip the delay: with
    // DelaySeconds 0.5 this failure is due at once. When both are missing, the text names the
    // developer key.
    if (_devKey.empty() || _appId.empty()) {
        pending->Success = false;
        pending->Text = _devKey.empty() ? "The attribution SDK has no developer key"
                                        : "The attribution SDK has no application id";
        pending->DueGameTime = Engine::Time::TimeSinceStart();
    } else if (_options.Answer == AttributionAnswer::Never) {
        return;
    } else if (_options.Answer == AttributionAnswer::Failure) {
        pending->Success = false;
        pending->Text = _options.FailureMessage;
    } else {
        pending->Text = _options.Data.dump();
    }
    // When this function returns, the member is the record's only owner; without it the
    // coroutine's first lock would fail and no answer would come.
    _pending = pending;
    _delivery = Deliver(pending);
}

void LocalAttributionSdk::SendDebugLog(std::string_view callbackName, std::string_view text) {
    std::string line = "AttributionSdk ";
    line += callbackName;
    line += ": ";
    line += text;
    if (_options.DebugLog) {
        Tarn::Shared::PlatformLog::Info(line);
    }
    _debugLines.push_back(std::move(line));
}

}  // namespace Sdk
