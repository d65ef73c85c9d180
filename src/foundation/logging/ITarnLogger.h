#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "foundation/logging/LoggingLevel.h"

namespace Tarn::Shared {

// The logger every framework component holds. Lines are
// "[" + caller + "]: " + message, optionally wrapped in colour mark-up.
class ITarnLogger {
public:
    virtual ~ITarnLogger() = default;

    // The caller tag is empty when not given; call sites pass TARN_CALLER.
    virtual void Log(LoggingLevel level, std::string_view message,
                     std::string_view caller = {}) = 0;
    virtual void LogColor(LoggingLevel level, std::string_view message, std::string_view color,
                          std::string_view caller = {}) = 0;
    // Writes the plain JSON text of an object (compact, no type names).
    virtual void LogObject(LoggingLevel level, const nlohmann::ordered_json& obj,
                           std::string_view caller = {}) = 0;

    // The most recently constructed logger; empty until the first one.
    static ITarnLogger* Instance() { return _instance; }
    static void SetInstance(ITarnLogger* logger) { _instance = logger; }

private:
    static inline ITarnLogger* _instance = nullptr;
};

using LoggerPtr = std::shared_ptr<ITarnLogger>;

}  // namespace Tarn::Shared
