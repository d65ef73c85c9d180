/*
 * Turns the receiver's conversion data into an acquisition record. SynchronizeWithServers finds
 * the receiver through its static Instance, starts the time-out, polls the task and hands the
 * finished map to TryCreateAcquisitionSourceModel. Each early exit returns a default record, and
 * apart from data that is not for a first launch, each one writes a log line first.
 */
#include "analytics/attribution/AppsFlyerService.h"

#include <optional>
#include <string>
#include <utility>

#include "analytics/attribution/AppsFlyerReceiver.h"
#include "engine/loop/Application.h"
#include "foundation/errors/Exceptions.h"
#include "foundation/logging/TarnLoggerExtensions.h"
#include "foundation/tasks/MainLoopScheduler.h"
#include "persistence/json/JsonCodec.h"
#include "persistence/json/SerializationExtension.h"

namespace Tarn::Services {
namespace {

// The text of a mapped value: unset for an absent key or null, the text as it
// is, and the JSON text of anything else (the SDK sends texts here).
std::optional<std::string> TextOf(const Sdk::ConversionData& map, const char* key) {
    auto found = map.find(key);
    if (found == map.end() || found->is_null()) {
        return std::nullopt;
    }
    // dump would put quotes round a text, so texts are taken out directly. The number 42 ends as
    // the text 42, and a boolean true as the text true.
    if (found->is_string()) {
        return found->get<std::string>();
    }
    return found->dump();
}

}  // namespace

AppsFlyerService::AppsFlyerService(std::shared_ptr<Shared::ITarnLogger> logger)
    : Logger(std::move(logger)) {
    if (!Logger) {
        throw Shared::ArgumentNullException("logger");
    }
}

Shared::Task<Models::AcquisitionSourceModel> AppsFlyerService::SynchronizeWithServers(
    Shared::CancellationToken ct) {
    static_cast<void>(ct);  // the wait ends only with the data, a failure or the time-out
    // Keeps the logger alive for the whole wait, even if the service goes.
    std::shared_ptr<Shared::ITarnLogger> logger = Logger;
    if (Engine::Application::IsEditor()) {
        LogWarning(logger, "AppsFlyer not supported in Editor.", TARN_CALLER);
        co_return Models::AcquisitionSourceModel();
    }
    Engine::Ref<AppsFlyerReceiver> receiver = AppsFlyerReceiver::Instance;
    // A receiver queued for destruction can still test true, so the queue is asked as well.
    if (!receiver || receiver->IsDestroyQueued()) {
        LogError(logger,
                 "AppsFlyerReceiver does not exist, so the conversion data cannot be obtained",
                 TARN_CALLER);
        co_return Models::AcquisitionSourceModel();
    }
    // Started before the loop below: without the time-out, a silent SDK would keep the wait going
    // for as long as the receiver lives.
    receiver->StartTimeout();
    auto received = receiver->ConversionDataReceivedTaskCompletionSource.GetTask();
    // Polled on the main loop; a receiver destroyed meanwhile can no longer
    // answer, which counts as no data.
    while (!received.IsCompleted() && receiver) {
        co_await Shared::Yield();
    }
    AppsFlyerReceiver::ConversionDataResultType data =
        received.IsCompleted() ? received.Result() : AppsFlyerReceiver::ConversionDataResultType();

    // The count is empty text when there is no map and 0 for an empty map, so the log tells the
    // two apart although both give the empty record.
    std::string count = data ? std::to_string(data->size()) : std::string();
    LogMessage(logger, "Conversion Data: " + count, TARN_CALLER);
    if (!data || data->empty()) {
        LogError(logger, "Conversion data result was null or empty", TARN_CALLER);
        co_return Models::AcquisitionSourceModel();
    }
    logger->LogObject(Shared::LoggingLevel::Message, *data, TARN_CALLER);
    Models::AcquisitionSourceModel model;
    if (!TryCreateAcquisitionSourceModel(*data, model)) {
        co_return Models::AcquisitionSourceModel();
    }
    logger->LogObject(Shared::LoggingLevel::Message,
                      Shared::JsonCodec::Write(model, Shared::PlainJsonSettings()), TARN_CALLER);
    co_return model;
}

bool AppsFlyerService::TryCreateAcquisitionSourceModel(
    const Sdk::ConversionData& conversionDataDictionary,
    Models::AcquisitionSourceModel& acquisitionModel) {
    // Cleared first, so a false return does not leave old values in the caller's record.
    acquisitionModel = Models::AcquisitionSourceModel();
    auto firstLaunch = conversionDataDictionary.find("is_first_launch");
    if (firstLaunch == conversionDataDictionary.end() || firstLaunch->is_null()) {
        LogError(Logger, "First launch not detected in conversion data. This should not happen.",
                 TARN_CALLER);
        return false;
    }
    if (firstLaunch->is_boolean() && !firstLaunch->get<bool>()) {
        return false;
    }
    acquisitionModel.CampaignId = TextOf(conversionDataDictionary, "campaign");
    acquisitionModel.AdSetId = TextOf(conversionDataDictionary, "adset");
    acquisitionModel.AdId = TextOf(conversionDataDictionary, "adgroup");
    // The key's presence decides, not its value: a map with only af_status Organic gives the
    // platform Organic, while a null media_source leaves the platform unset even when af_status
    // has text.
    if (conversionDataDictionary.contains("media_source")) {
        acquisitionModel.AcquisitionPlatform = TextOf(conversionDataDictionary, "media_source");
    } else {
        acquisitionModel.AcquisitionPlatform = TextOf(conversionDataDictionary, "af_status");
    }
    return true;
}

}  // namespace Tarn::Services
