/*
 * Adapts events and user properties to the analytics backend in three steps: check the lengths and
 * types, log what is about to be sent, then call the backend. Connect switches collection on once
 * the backend's dependencies are available, while SendEvent and SetUserProperty do not check that
 * it has run. Apart from the logger and backend pointers the object holds no state, so each send
 * is worked out from its arguments alone.
 */
#include "analytics/firebase/FirebaseAnalyticsService.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "foundation/errors/Exceptions.h"
#include "foundation/logging/Caller.h"
#include "foundation/logging/TarnLoggerExtensions.h"
#include "foundation/util/Overloaded.h"
#include "foundation/util/Utf16.h"

namespace Tarn::Services {
namespace {

using Shared::Overloaded;

// Strictly longer: a text of exactly the limit passes uncut. The limit must not be negative,
// because the cast would turn it into a huge size and nothing would count as too long.
bool IsLonger(std::string_view text, std::int32_t limit) {
    return Shared::Utf16LongerThan(text, static_cast<std::size_t>(limit));
}

// Returns an owned copy, so the result stays valid after the source text is gone. A 45-letter
// ASCII event name with limit 40 keeps its first 40 letters.
std::string Cut(std::string_view text, std::int32_t limit) {
    return std::string(Shared::Utf16Truncate(text, static_cast<std::size_t>(limit)));
}

}  // namespace

FirebaseAnalyticsService::FirebaseAnalyticsService(std::shared_ptr<Shared::ITarnLogger> logger,
                                                   std::shared_ptr<Sdk::IAnalyticsBackend> backend)
    : _logger(std::move(logger)), _backend(std::move(backend)) {
    // The checks read the members because the parameters have already been moved from and are
    // empty by now.
    if (!_logger)
        throw Shared::ArgumentNullException("logger");
    if (!_backend)
        throw Shared::ArgumentNullException("backend");
}

Shared::Task<bool> FirebaseAnalyticsService::Connect() {
    // The coroutine can suspend here and uses the members after it resumes, so this object must
    // outlive the returned task.
    const Sdk::DependencyStatus status = co_await _backend->CheckAndFixDependenciesAsync();
    if (status != Sdk::DependencyStatus::Available) {
        LogError(_logger,
                 fmt::format("Could not resolve all Firebase dependencies: {}",
                             Sdk::DependencyStatusName(status)),
                 TARN_CALLER);
        co_return false;
    }
    // Reached only with available dependencies; on the failure path above none of the three
    // switches is touched.
    _backend->SetAnalyticsCollectionEnabled(true);
    _backend->SetCrashCollectionEnabled(true);
    _backend->SetReportUncaughtExceptionsAsFatal(true);
    co_return true;
}

bool FirebaseAnalyticsService::SendEvent(std::string_view name, const ParameterMap& parameters,
                                         std::string_view parametersJson) {
    std::string sentName(name);
    if (IsLonger(name, EventNameLimit)) {
        LogError(_logger,
                 fmt::format("Event name {} is over character limit {}. Truncating...", name,
                             EventNameLimit),
                 TARN_CALLER);
        sentName = Cut(name, EventNameLimit);
    }

    std::vector<Sdk::AnalyticsParameter> list;
    list.reserve(parameters.Count());
    // Keys of a map are distinct, so two sent keys can only meet once a key
    // has been cut.
    bool anyKeyCut = false;
    // Parameters are handled in map order, which also decides which of two colliding keys
    // survives.
    for (const auto& [key, value] : parameters) {
        std::string sentKey = key;
        if (IsLonger(key, ParameterKeyLimit)) {
            LogError(_logger,
                     fmt::format("Event parameter with key {} is over character limit {}. "
                                 "Truncating...",
                                 key, ParameterKeyLimit),
                     TARN_CALLER);
            sentKey = Cut(key, ParameterKeyLimit);
            // The flag stays set for the rest of the loop, since a later key that was not cut can
            // still equal an earlier cut one. If a 41-character key comes first and its first 40
            // characters follow as a key of their own, the second must be caught too.
            anyKeyCut = true;
        }

        // Each alternative becomes one of the backend's value kinds; an empty optional marks a
        // value that cannot be converted.
        std::optional<Sdk::AnalyticsParameter::ValueType> converted = std::visit(
            Overloaded{
                [&](const std::string& text) -> std::optional<Sdk::AnalyticsParameter::ValueType> {
                    if (!IsLonger(text, ParameterValueLimit))
                        return text;
                    LogError(_logger,
                             fmt::format("Event parameter with string value {} is over character "
                                         "limit {}. Truncating...",
                                         text, ParameterValueLimit),
                             "SendEvent");
                    return Cut(text, ParameterValueLimit);
                },
                [](double v) -> std::optional<Sdk::AnalyticsParameter::ValueType> { return v; },
                // Widening a float to a double is exact.
                [](float v) -> std::optional<Sdk::AnalyticsParameter::ValueType> {
                    return static_cast<double>(v);
                },
                [](std::int64_t v) -> std::optional<Sdk::AnalyticsParameter::ValueType> {
                    return v;
                },
                [](std::int32_t v) -> std::optional<Sdk::AnalyticsParameter::ValueType> {
                    return static_cast<std::int64_t>(v);
                },
                [](bool v) -> std::optional<Sdk::AnalyticsParameter::ValueType> {
                    // The backend's value kinds include no boolean, so true is sent as 1 and false
                    // as 0.
                    return static_cast<std::int64_t>(v ? 1 : 0);
                },
                [](std::nullptr_t) -> std::optional<Sdk::AnalyticsParameter::ValueType> {
                    return std::nullopt;
                },
            },
            value);
        if (!converted) {
            LogWarning(_logger,
                       fmt::format("FirebaseAnalytics Failed to to convert parameter {} to "
                                   "Firebase Parameter class.",
                                   ParameterValueText(value)),
                       TARN_CALLER);
            // Leaves before LogEvent, so one unset value drops the whole event, including the
            // parameters already collected.
            return false;
        }
        // Two keys that differ only past the limit would overwrite each other in
        // the backend: the first one stays.
        if (anyKeyCut && std::any_of(list.begin(), list.end(),
                                     [&](const auto& sent) { return sent.Name == sentKey; })) {
            // The key kept is the first one of the map that cuts to the same text.
            const auto kept = std::find_if(
                parameters.begin(), parameters.end(),
                [&](const auto& e) { return Cut(e.first, ParameterKeyLimit) == sentKey; });
            // The list holds only cut keys, so the surviving key was looked up again in the map to
            // report both full names.
            LogError(_logger,
                     fmt::format("Event parameters with keys {} and {} are the same after "
                                 "truncating to {} characters. Keeping the first...",
                                 kept->first, key, ParameterKeyLimit),
                     TARN_CALLER);
            // Only this parameter is dropped; the event still goes out with the others.
            continue;
        }
        list.push_back({std::move(sentKey), std::move(*converted)});
    }

    std::string line;
    // The two fixed pieces of text take 30 characters, so 32 plus the variable parts fits the line
    // in one allocation.
    line.reserve(32 + sentName.size() + parametersJson.size());
    line += "Sending event to Firebase: ";
    line += sentName;
    line += " : ";
    // The JSON text is used for this log line only. The backend gets the converted list, so the
    // log can show values longer than those sent.
    line += parametersJson;
    LogMessageBlue(_logger, line, TARN_CALLER);
    _backend->LogEvent(sentName, list);
    // True means the event was handed to the backend, not that it was delivered.
    return true;
}

bool FirebaseAnalyticsService::IsInvalidUserPropertyValue(const PlayerPropertyValue& value) {
    // An empty string is a valid value; only the null alternative is refused.
    return std::holds_alternative<std::nullptr_t>(value);
}

bool FirebaseAnalyticsService::SetUserProperty(std::string_view key,
                                               const PlayerPropertyValue& value) {
    // Checked first, so an unset value is refused before any cutting and never reaches the
    // backend.
    if (IsInvalidUserPropertyValue(value)) {
        LogError(_logger,
                 "Trying to set player property " + std::string(key) + " with invalid value",
                 TARN_CALLER);
        return false;
    }
    std::string sentKey(key);
    if (IsLonger(key, UserPropertyKeyLimit)) {
        LogError(_logger,
                 fmt::format("UserProperty key {} is over character limit {}. Truncating...", key,
                             UserPropertyKeyLimit),
                 TARN_CALLER);
        sentKey = Cut(key, UserPropertyKeyLimit);
    }
    // User properties are sent as text whatever their type, so the length limit applies to the
    // written form of numbers as well.
    std::string text = PlayerPropertyValueText(value);
    if (IsLonger(text, UserPropertyValueLimit)) {
        LogError(_logger,
                 fmt::format("UserProperty {} with value {} is over character limit {}. "
                             "Truncating...",
                             sentKey, text, UserPropertyValueLimit),
                 TARN_CALLER);
        text = Cut(text, UserPropertyValueLimit);
    }
    // Logged after both cuts, so unlike the event line this one shows exactly the key and value
    // that are sent.
    LogMessageBlue(_logger, "Set Firebase user property " + sentKey + " : " + text, TARN_CALLER);
    _backend->SetUserProperty(sentKey, text);
    return true;
}

}  // namespace Tarn::Services
