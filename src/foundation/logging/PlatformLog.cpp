/*
 * Delivers finished log lines to one process-wide sink and supplies the stream sink used while
 * none is installed. A line goes through Sink() to a Write, which adds the severity prefix,
 * translates or keeps the colour mark-up, and flushes. The installed pointer is shared state:
 * SetSink swaps it and later Sink() calls read it.
 */
#include "foundation/logging/PlatformLog.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace Tarn::Shared {
namespace {

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

class StreamLogSink final : public ILogSink {
public:
    StreamLogSink(std::FILE* stream, bool colour) : _stream(stream), _colour(colour) {}

    void Write(LogSeverity severity, std::string_view line) override {
        std::string text = severity == LogSeverity::Error     ? "error: "
                           : severity == LogSeverity::Warning ? "warning: "
                                                              : "";
        text += _colour ? PlatformLog::ToTerminalColours(line) : std::string(line);
        text += '\n';
        // One write per line, so lines from several sinks do not interleave.
        std::fwrite(text.data(), 1, text.size(), _stream);
        // Pushes the line out of the stdio buffer at once, so it is not lost there if the process
        // then crashes.
        std::fflush(_stream);
    }

private:
    // Borrowed, not closed here: the stream must stay open for as long as this sink is written to.
    std::FILE* _stream;
    bool _colour;
};

std::shared_ptr<ILogSink>& Installed() {
    static std::shared_ptr<ILogSink> sink;
    return sink;
}

}  // namespace

std::string PlatformLog::ToTerminalColours(std::string_view line) {
    std::string out;
    out.reserve(line.size() + 16);
    std::size_t i = 0;
    while (i < line.size()) {
        std::string_view rest = line.substr(i);
        // An opening tag is 15 characters: 8 up to '#', 6 digits, and '>' at index 14. The size
        // test comes first to keep rest[14] in range.
        if (rest.size() >= 15 && rest.substr(0, 8) == "<color=#" && rest[14] == '>') {
            std::string_view hex = rest.substr(8, 6);
            bool valid = true;
            for (char c : hex) {
                valid = valid && IsHexDigit(c);
            }
            if (valid) {
                unsigned long rgb = std::strtoul(std::string(hex).c_str(), nullptr, 16);
                // Splits the number into its three bytes: 1ad94a gives 26;217;74.
                out += "\x1b[38;2;" + std::to_string((rgb >> 16) & 0xff) + ";" +
                       std::to_string((rgb >> 8) & 0xff) + ";" + std::to_string(rgb & 0xff) + "m";
                i += 15;
                continue;
            }
        }
        if (rest.substr(0, 8) == "</color>") {
            out += "\x1b[0m";
            i += 8;
            continue;
        }
        out += line[i++];
    }
    return out;
}

std::shared_ptr<ILogSink> PlatformLog::StreamSink(std::FILE* stream, bool colour) {
    return std::make_shared<StreamLogSink>(stream, colour);
}

ILogSink& PlatformLog::Sink() {
    static StreamLogSink standardError(stderr, isatty(fileno(stderr)) != 0);
    auto& installed = Installed();
    return installed ? *installed : standardError;
}

std::shared_ptr<ILogSink> PlatformLog::SetSink(std::shared_ptr<ILogSink> sink) {
    // Moving out leaves the slot empty, and the old sink lives on in the returned pointer.
    auto previous = std::move(Installed());
    Installed() = std::move(sink);
    return previous;
}

}  // namespace Tarn::Shared
