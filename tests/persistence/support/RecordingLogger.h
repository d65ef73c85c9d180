/*
 * Funnels the logging entry points into one list, in call order, so a test can inspect afterwards
 * what was logged.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/logging/ITarnLogger.h"

namespace PersistenceTests {

// A logger that keeps every line it is given.
class RecordingLogger final : public Tarn::Shared::ITarnLogger {
public:
    struct Line {
        Tarn::Shared::LoggingLevel Level;
        std::string Message;
        std::string Caller;
    };

    void Log(Tarn::Shared::LoggingLevel level, std::string_view message,
             std::string_view caller) override {
        // Copies both views, because the text they point to may be gone when a test reads the
        // line.
        Lines.push_back({level, std::string(message), std::string(caller)});
    }
    void LogColor(Tarn::Shared::LoggingLevel level, std::string_view message, std::string_view,
                  std::string_view caller) override {
        // Drops the unnamed third argument, so such a line is stored like a plain one.
        Log(level, message, caller);
    }
    void LogObject(Tarn::Shared::LoggingLevel level, const nlohmann::ordered_json& obj,
                   std::string_view caller) override {
        Log(level, obj.dump(), caller);
    }

    std::vector<Line> Lines;
};

}  // namespace PersistenceTests
