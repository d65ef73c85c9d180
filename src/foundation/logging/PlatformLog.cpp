#include "foundation/logging/PlatformLog.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace Tarn::Shared {
namespace {

// Turns "<color=#rrggbb>" into a 24-bit terminal colour and "</color>" into a reset.
std::string ToTerminalColours(std::string_view line) {
    std::string out;
    out.reserve(line.size() + 16);
    std::size_t i = 0;
    while (i < line.size()) {
        if (line.compare(i, 8, "<color=#") == 0 && i + 15 <= line.size() && line[i + 14] == '>') {
            auto hex = std::string(line.substr(i + 8, 6));
            char* end = nullptr;
            unsigned long rgb = std::strtoul(hex.c_str(), &end, 16);
            if (end == hex.c_str() + 6) {
                out += "\x1b[38;2;" + std::to_string((rgb >> 16) & 0xff) + ";" +
                       std::to_string((rgb >> 8) & 0xff) + ";" + std::to_string(rgb & 0xff) + "m";
                i += 15;
                continue;
            }
        }
        if (line.compare(i, 8, "</color>") == 0) {
            out += "\x1b[0m";
            i += 8;
            continue;
        }
        out += line[i++];
    }
    return out;
}

class StandardErrorSink final : public ILogSink {
public:
    StandardErrorSink() : _terminal(isatty(fileno(stderr)) != 0) {}

    void Write(LogSeverity severity, std::string_view line) override {
        const char* prefix = severity == LogSeverity::Error     ? "error: "
                             : severity == LogSeverity::Warning ? "warning: "
                                                                : "";
        std::string text = _terminal ? ToTerminalColours(line) : std::string(line);
        std::fprintf(stderr, "%s%s\n", prefix, text.c_str());
    }

private:
    bool _terminal;
};

std::shared_ptr<ILogSink>& Installed() {
    static std::shared_ptr<ILogSink> sink;
    return sink;
}

}  // namespace

ILogSink& PlatformLog::Sink() {
    static StandardErrorSink standardError;
    auto& installed = Installed();
    return installed ? *installed : standardError;
}

std::shared_ptr<ILogSink> PlatformLog::SetSink(std::shared_ptr<ILogSink> sink) {
    auto previous = std::move(Installed());
    Installed() = std::move(sink);
    return previous;
}

}  // namespace Tarn::Shared
