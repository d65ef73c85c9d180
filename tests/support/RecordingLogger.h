/*
 * Stands in for a real logger in tests: the three logging calls come together in Log, which either
 * stores an owned copy of the line or throws. Tests set RaiseOnLog beforehand and read Lines or
 * Messages afterwards.
 */
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/logging/ITarnLogger.h"

namespace TestSupport {

// A logger that keeps every line it is given (colour mark-up dropped), and
// can be told to raise on the next Log.
class RecordingLogger final : public Tarn::Shared::ITarnLogger {
public:
    struct Line {
        Tarn::Shared::LoggingLevel Level;
        std::string Message;
        std::string Caller;
    };

    void Log(Tarn::Shared::LoggingLevel level, std::string_view message,
             std::string_view caller) override {
        // Thrown before anything is stored, so a failed call leaves no line. The flag is not reset
        // here: calls keep raising until the test clears it.
        if (RaiseOnLog)
            throw std::runtime_error("logger is broken");
        Lines.push_back({level, std::string(message), std::string(caller)});
    }
    void LogColor(Tarn::Shared::LoggingLevel level, std::string_view message, std::string_view,
                  std::string_view caller) override {
        Log(level, message, caller);
    }
    void LogObject(Tarn::Shared::LoggingLevel level, const nlohmann::ordered_json& obj,
                   std::string_view caller) override {
        // The object is kept as compact JSON text on one line, with its keys in insertion order.
        Log(level, obj.dump(), caller);
    }

    std::vector<std::string> Messages() const {
        std::vector<std::string> messages;
        for (const auto& line : Lines)
            messages.push_back(line.Message);
        return messages;
    }

    std::vector<Line> Lines;
    bool RaiseOnLog = false;
};

}  // namespace TestSupport
