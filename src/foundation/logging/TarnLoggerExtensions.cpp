/*
 * Routes the message operations through two helpers, one plain and one coloured, that drop empty
 * messages before the logger is called. Exceptions go to the logger directly, so even an empty
 * error text leaves a line. The load timers work as a pair: LogStartLoad returns the time it
 * printed, and the caller hands that to LogLoadTime, which measures it against a new clock
 * reading.
 */
#include "foundation/logging/TarnLoggerExtensions.h"

#include <cstdint>
#include <cstdlib>

#include <fmt/format.h>

#include "foundation/time/Clock.h"

namespace Tarn::Services {
inline namespace TarnLoggerExtensions {
namespace {

using Shared::LoggingLevel;

void Plain(LoggerRef logger, LoggingLevel level, std::string_view message,
           std::string_view caller) {
    // Only the message is tested: spaces count as text, and a caller tag alone produces no line.
    if (message.empty()) {
        return;
    }
    logger->Log(level, message, caller);
}

void Coloured(LoggerRef logger, LoggingLevel level, std::string_view message,
              std::string_view color, std::string_view caller) {
    if (message.empty()) {
        return;
    }
    logger->LogColor(level, message, color, caller);
}

// Seconds with two decimals, rounded half away from zero on the exact
// microsecond count (a double of 2.345 would print as 2.34).
std::string SecondsWithTwoDecimals(std::chrono::microseconds elapsed) {
    std::int64_t us = elapsed.count();
    bool negative = us < 0;
    // Negating in unsigned arithmetic stays defined for the smallest 64-bit value, whose positive
    // counterpart does not fit the signed type.
    std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(us) : static_cast<std::uint64_t>(us);
    // Adding half a centisecond turns truncation into rounding: 2345000 gives 2350000 / 10000 =
    // 235, printed as 2.35, while 2344999 gives 234.
    std::uint64_t centiseconds = (magnitude + 5000) / 10000;
    // The sign is dropped when the value rounds to zero, so -4000 microseconds prints 0.00 and
    // -5000 prints -0.01. The padding keeps 205 as 2.05, not 2.5.
    return fmt::format("{0}{1}.{2:02}", negative && centiseconds != 0 ? "-" : "",
                       centiseconds / 100, centiseconds % 100);
}

}  // namespace

void LogMessage(LoggerRef logger, std::string_view message, std::string_view caller) {
    Plain(logger, LoggingLevel::Message, message, caller);
}
void LogMessageRed(LoggerRef logger, std::string_view message, std::string_view caller) {
    Coloured(logger, LoggingLevel::Message, message, Red, caller);
}
void LogMessageGreen(LoggerRef logger, std::string_view message, std::string_view caller) {
    Coloured(logger, LoggingLevel::Message, message, Green, caller);
}
void LogMessageBlue(LoggerRef logger, std::string_view message, std::string_view caller) {
    Coloured(logger, LoggingLevel::Message, message, Blue, caller);
}
void LogMessageYellow(LoggerRef logger, std::string_view message, std::string_view caller) {
    Coloured(logger, LoggingLevel::Message, message, Yellow, caller);
}
void LogDebugGreen(LoggerRef logger, std::string_view message, std::string_view caller) {
    Coloured(logger, LoggingLevel::Debug, message, Green, caller);
}
void LogDebugBlue(LoggerRef logger, std::string_view message, std::string_view caller) {
    Coloured(logger, LoggingLevel::Debug, message, Blue, caller);
}
void LogDebugYellow(LoggerRef logger, std::string_view message, std::string_view caller) {
    Coloured(logger, LoggingLevel::Debug, message, Yellow, caller);
}
void LogDebugRed(LoggerRef logger, std::string_view message, std::string_view caller) {
    Coloured(logger, LoggingLevel::Debug, message, Red, caller);
}
void LogWarning(LoggerRef logger, std::string_view message, std::string_view caller) {
    Plain(logger, LoggingLevel::Warning, message, caller);
}
void LogError(LoggerRef logger, std::string_view message, std::string_view caller) {
    Plain(logger, LoggingLevel::Error, message, caller);
}

void LogCancel(LoggerRef logger, std::string_view messagePrefix, std::string_view caller) {
    std::string text(messagePrefix);
    // The suffix means the text is not empty, so an empty prefix still writes a line.
    text += " was cancelled";
    LogDebugYellow(logger, text, caller);
}

bool LogException(LoggerRef logger, const std::exception& exception, std::string_view caller) {
    // Going through LogError would drop an exception whose message is empty.
    logger->Log(LoggingLevel::Error, exception.what(), caller);
    return true;
}

bool LogException(LoggerRef logger, const std::exception_ptr& exception, std::string_view caller) {
    // Must come before the rethrow, because std::rethrow_exception requires a non-null pointer.
    if (!exception) {
        logger->Log(LoggingLevel::Error, "", caller);
        return true;
    }
    try {
        // A captured exception can only be inspected by throwing it again; the handlers below keep
        // it from leaving this function.
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        return LogException(logger, e, caller);
    } catch (...) {
        logger->Log(LoggingLevel::Error, "Unknown exception", caller);
    }
    return true;
}

Shared::DateTime LogStartLoad(LoggerRef logger, std::string_view caller) {
    Shared::DateTime now = Shared::Clock::UtcNow();
    // The caller appears twice, as the tag and in the text: "[Load]: Load Start Load Time: ...".
    LogMessageBlue(logger, fmt::format("{0} Start Load Time: {1}", caller, now.ToGeneralString()),
                   caller);
    return now;
}

void LogLoadTime(LoggerRef logger, const Shared::DateTime& startTime, std::string_view caller) {
    Shared::DateTime end = Shared::Clock::UtcNow();
    // Both times are brought to universal time first, so a start time held in local form does not
    // add the zone offset to the result. A start later than the end gives a negative duration.
    auto elapsed = end.ToUniversalTime().Ticks - startTime.ToUniversalTime().Ticks;
    LogMessageGreen(logger,
                    fmt::format("{0} Load Time: {1}s - Start time: {2} - End time: {3}", caller,
                                SecondsWithTwoDecimals(elapsed), startTime.ToGeneralString(),
                                end.ToGeneralString()),
                    "LogLoadTime");
}

}  // namespace TarnLoggerExtensions
}  // namespace Tarn::Services
