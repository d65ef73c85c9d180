#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include <nlohmann/json.hpp>

#include "foundation/logging/Caller.h"
#include "foundation/logging/ITarnLogger.h"
#include "foundation/logging/LoggerRef.h"
#include "foundation/logging/LoggingLevel.h"
#include "foundation/time/DateTime.h"
#include "foundation/util/TypeName.h"

// The logging operations every component calls instead of the ITarnLogger
// interface. They live in Tarn::Services and, through an inline namespace,
// also answer to TarnLoggerExtensions:: — both of these work:
//     TarnLoggerExtensions::LogWarning(logger, "text", TARN_CALLER);
//     LogWarning(logger, "text", TARN_CALLER);   // with using namespace Tarn::Services
// The logger argument may be an ITarnLogger&, a pointer or a shared_ptr.
// The last argument is always the caller tag, TARN_CALLER at the call site.
//
// The debug-only operations (LogDebug, LogBreadcrumbs) exist only when DEBUG
// is defined. Call them through TARN_LOG_DEBUG / TARN_LOG_BREADCRUMBS, which
// expand to nothing that runs otherwise: neither the call nor its arguments
// are evaluated. The arguments must still compile in every build.
namespace Tarn::Services {
inline namespace TarnLoggerExtensions {

using Shared::LoggerRef;

inline constexpr std::string_view Green = "#1ad94a";
inline constexpr std::string_view Blue = "#30d6ff";
inline constexpr std::string_view Yellow = "#d9cd2b";
inline constexpr std::string_view Red = "#f53b3b";
// The build symbol that keeps the debug-only operations.
inline constexpr std::string_view DebugPreprocessor = "DEBUG";

// Each of these writes nothing for an empty message.
void LogMessage(LoggerRef logger, std::string_view message, std::string_view caller = {});
void LogMessageRed(LoggerRef logger, std::string_view message, std::string_view caller = {});
void LogMessageGreen(LoggerRef logger, std::string_view message, std::string_view caller = {});
void LogMessageBlue(LoggerRef logger, std::string_view message, std::string_view caller = {});
void LogMessageYellow(LoggerRef logger, std::string_view message, std::string_view caller = {});
void LogDebugGreen(LoggerRef logger, std::string_view message, std::string_view caller = {});
void LogDebugBlue(LoggerRef logger, std::string_view message, std::string_view caller = {});
void LogDebugYellow(LoggerRef logger, std::string_view message, std::string_view caller = {});
void LogDebugRed(LoggerRef logger, std::string_view message, std::string_view caller = {});
void LogWarning(LoggerRef logger, std::string_view message, std::string_view caller = {});
void LogError(LoggerRef logger, std::string_view message, std::string_view caller = {});

// messagePrefix + " was cancelled", yellow, at Debug level.
void LogCancel(LoggerRef logger, std::string_view messagePrefix, std::string_view caller = {});

// Writes the exception's message at Error level. Returns true, so that it can
// sit in a condition that logs and still lets the handler run.
bool LogException(LoggerRef logger, const std::exception& exception, std::string_view caller = {});
// The same for a captured exception (as tasks hold them). An exception that
// is not a std::exception is written as "Unknown exception"; a null pointer
// writes an empty message.
bool LogException(LoggerRef logger, const std::exception_ptr& exception,
                  std::string_view caller = {});

// Writes, in blue, caller + " Start Load Time: " + the current UTC time in the
// general date-time form, and returns that time. The general form is fixed to
// one culture, "MM/dd/yyyy HH:mm:ss" (see DateTime::ToGeneralString).
Shared::DateTime LogStartLoad(LoggerRef logger, std::string_view caller = {});
// Writes, in green and tagged [LogLoadTime]:
//   caller + " Load Time: " + seconds since startTime with two decimals + "s - Start time: "
//   + start + " - End time: " + now
// The seconds are rounded half away from zero on the microsecond count, so a
// load of exactly 2.345 s reads 2.35s.
void LogLoadTime(LoggerRef logger, const Shared::DateTime& startTime, std::string_view caller = {});

#ifdef DEBUG

namespace Detail {

// JSON values convert to anything implicitly, so they are told apart first.
template <class T>
inline constexpr bool IsJson =
    std::is_same_v<T, nlohmann::json> || std::is_same_v<T, nlohmann::ordered_json>;
template <class T>
inline constexpr bool IsTextLike = !IsJson<T> && std::is_convertible_v<const T&, std::string_view>;

template <class T>
struct IsNullable : std::false_type {};
template <class U>
struct IsNullable<U*> : std::true_type {};
template <class U>
struct IsNullable<std::shared_ptr<U>> : std::true_type {};
template <class U>
struct IsNullable<std::unique_ptr<U>> : std::true_type {};
template <class U>
struct IsNullable<std::optional<U>> : std::true_type {};

}  // namespace Detail

// Text: Log(Debug, message), skipped when null or empty. Anything else:
// LogObject(Debug, its JSON), skipped when it is a null pointer, an unset
// optional or a JSON null.
template <class T>
void LogDebug(LoggerRef logger, const T& value, std::string_view caller = {}) {
    if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
        if (value == nullptr || *value == '\0') {
            return;
        }
        logger->Log(Shared::LoggingLevel::Debug, value, caller);
    } else if constexpr (Detail::IsTextLike<T>) {
        std::string_view text = value;
        if (text.empty()) {
            return;
        }
        logger->Log(Shared::LoggingLevel::Debug, text, caller);
    } else if constexpr (Detail::IsNullable<T>::value) {
        if (!value) {
            return;
        }
        LogDebug(logger, *value, caller);
    } else {
        nlohmann::ordered_json json = value;
        if (json.is_null()) {
            return;
        }
        logger->LogObject(Shared::LoggingLevel::Debug, json, caller);
    }
}

// Log(Debug, "Breadcrumbs") tagged with the short class name of callerObject
// (its dynamic type), " - " and caller. Takes the object or a pointer to it
// (`this`); a null pointer writes nothing.
template <class T>
void LogBreadcrumbs(LoggerRef logger, const T& callerObject, std::string_view caller = {}) {
    if constexpr (Detail::IsNullable<T>::value) {
        if (!callerObject) {
            return;
        }
        LogBreadcrumbs(logger, *callerObject, caller);
    } else {
        std::string tag = Shared::ShortTypeName(typeid(callerObject));
        tag += " - ";
        tag += caller;
        logger->Log(Shared::LoggingLevel::Debug, "Breadcrumbs", tag);
    }
}

#endif  // DEBUG

}  // namespace TarnLoggerExtensions
}  // namespace Tarn::Services

// TARN_LOG_DEBUG(logger, messageOrObject)
// TARN_LOG_BREADCRUMBS(logger, objectOrPointer)
// The _AS forms take the caller tag explicitly, for lambdas:
//     auto caller = TARN_CALLER;  [=] { TARN_LOG_DEBUG_AS(logger, caller, "x"); }
#ifdef DEBUG
#define TARN_LOG_DEBUG_AS(logger, caller, ...) \
    ::Tarn::Services::TarnLoggerExtensions::LogDebug(logger, __VA_ARGS__, caller)
#define TARN_LOG_BREADCRUMBS_AS(logger, caller, ...) \
    ::Tarn::Services::TarnLoggerExtensions::LogBreadcrumbs(logger, __VA_ARGS__, caller)
#else
// The arguments stand in a branch that is never taken and that the compiler
// drops, so nothing is computed, yet their names stay used (no unused-variable
// or unneeded-function warnings in builds without DEBUG).
#define TARN_LOG_DEBUG_AS(logger, caller, ...)                                                    \
    (false                                                                                        \
         ? (static_cast<void>(logger), static_cast<void>(caller), static_cast<void>(__VA_ARGS__)) \
         : static_cast<void>(0))
#define TARN_LOG_BREADCRUMBS_AS(logger, caller, ...) TARN_LOG_DEBUG_AS(logger, caller, __VA_ARGS__)
#endif
#define TARN_LOG_DEBUG(logger, ...) TARN_LOG_DEBUG_AS(logger, TARN_CALLER, __VA_ARGS__)
#define TARN_LOG_BREADCRUMBS(logger, ...) TARN_LOG_BREADCRUMBS_AS(logger, TARN_CALLER, __VA_ARGS__)
