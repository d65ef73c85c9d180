/*
 * Composes tagged lines and hands them to the platform log at a severity derived from the level.
 * The level is checked before any text is built, so a bad one throws with nothing written.
 * Constructor and destructor also maintain the shared instance pointer, which the newest logger
 * takes over.
 */
#include "foundation/logging/TarnLogger.h"

#include <string>

#include "foundation/errors/Exceptions.h"
#include "foundation/logging/PlatformLog.h"

namespace Tarn::Services {
namespace {

using Shared::LoggingLevel;
using Shared::LogSeverity;

// The platform severity of a level; checked before a line is composed.
LogSeverity SeverityOf(LoggingLevel level) {
    switch (level) {
        case LoggingLevel::Debug:
        case LoggingLevel::Message:
            return LogSeverity::Information;
        case LoggingLevel::Warning:
            return LogSeverity::Warning;
        case LoggingLevel::Error:
            return LogSeverity::Error;
    }
    // Reached by a value cast from outside the enumeration, such as 7, whose number goes into the
    // error.
    throw Shared::ArgumentOutOfRangeException("level",
                                              std::to_string(static_cast<std::int32_t>(level)));
}

void AppendTagged(std::string& line, std::string_view message, std::string_view caller) {
    line += '[';
    line += caller;
    line += "]: ";
    line += message;
}

}  // namespace

TarnLogger::TarnLogger() {
    ITarnLogger::SetInstance(this);
}

// There is no state to copy; delegating makes the copy the current instance.
TarnLogger::TarnLogger(const TarnLogger&) : TarnLogger() {}

TarnLogger::~TarnLogger() {
    // With loggers A then B, destroying A leaves B in place, while destroying B clears the pointer
    // and does not bring A back.
    if (ITarnLogger::Instance() == this) {
        ITarnLogger::SetInstance(nullptr);
    }
}

void TarnLogger::Log(LoggingLevel level, std::string_view message, std::string_view caller) {
    LogSeverity severity = SeverityOf(level);
    std::string line;
    line.reserve(caller.size() + message.size() + 4);
    AppendTagged(line, message, caller);
    Shared::PlatformLog::Write(severity, line);
}

void TarnLogger::LogColor(LoggingLevel level, std::string_view message, std::string_view color,
                          std::string_view caller) {
    LogSeverity severity = SeverityOf(level);
    std::string line;
    // The 20 covers the fixed text: 7 for "<color=", 1 for '>', 4 for the tag brackets and 8 for
    // "</color>".
    line.reserve(color.size() + caller.size() + message.size() + 20);
    line += "<color=";
    line += color;
    line += '>';
    AppendTagged(line, message, caller);
    line += "</color>";
    Shared::PlatformLog::Write(severity, line);
}

void TarnLogger::LogObject(LoggingLevel level, const nlohmann::ordered_json& obj,
                           std::string_view caller) {
    // Run for its exception alone, so a bad level is reported before the object is serialized.
    SeverityOf(level);
    Log(level, obj.dump(), caller);
}

}  // namespace Tarn::Services
