#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/logging/PlatformLog.h"

namespace TestSupport {

// Records every platform log line; install it with Tarn::Shared::ScopedLogSink.
class RecordingLogSink final : public Tarn::Shared::ILogSink {
public:
    struct Line {
        Tarn::Shared::LogSeverity Severity;
        std::string Text;
    };

    void Write(Tarn::Shared::LogSeverity severity, std::string_view line) override {
        Lines.push_back({severity, std::string(line)});
    }

    // Number of lines that contain `fragment`.
    std::size_t Count(const std::string& fragment) const {
        std::size_t n = 0;
        for (const auto& l : Lines) n += l.Text.find(fragment) != std::string::npos ? 1 : 0;
        return n;
    }
    std::size_t Count(Tarn::Shared::LogSeverity severity) const {
        std::size_t n = 0;
        for (const auto& l : Lines) n += l.Severity == severity ? 1 : 0;
        return n;
    }

    std::vector<Line> Lines;
};

// Installs a fresh recording sink for the life of the object.
struct CapturedLog {
    std::shared_ptr<RecordingLogSink> Sink = std::make_shared<RecordingLogSink>();
    Tarn::Shared::ScopedLogSink Scope{Sink};
    const std::vector<RecordingLogSink::Line>& Lines() const { return Sink->Lines; }
};

}  // namespace TestSupport
