#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "foundation/logging/ITarnLogger.h"

namespace Tarn::Services {

// The logger of the system: writes "[" + caller + "]: " + message lines to
// the platform log. Debug and Message go out at information severity,
// Warning and Error at their own. There is no threshold and no buffering.
//
// Each logger made becomes ITarnLogger::Instance. A logger that is destroyed
// while it is the instance clears it again, so Instance never dangles.
class TarnLogger final : public Shared::ITarnLogger {
public:
    TarnLogger();
    TarnLogger(const TarnLogger& other);
    TarnLogger& operator=(const TarnLogger& other) = default;
    ~TarnLogger() override;

    // Raises ArgumentOutOfRangeException ("level") for a level outside the
    // enumeration and then writes nothing.
    void Log(Shared::LoggingLevel level, std::string_view message,
             std::string_view caller = {}) override;
    // "<color=" + color + ">[" + caller + "]: " + message + "</color>".
    void LogColor(Shared::LoggingLevel level, std::string_view message, std::string_view color,
                  std::string_view caller = {}) override;
    // The compact JSON text of obj ("null" for a null value) through Log.
    // Serializer errors (such as invalid UTF-8 in a text) reach the caller.
    void LogObject(Shared::LoggingLevel level, const nlohmann::ordered_json& obj,
                   std::string_view caller = {}) override;
};

}  // namespace Tarn::Services
