#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace Tarn::Shared {

enum class LogSeverity { Information, Warning, Error };

// Where log lines finally go. The default sink writes each line to standard
// error; the engine may install its own, tests install a recording one.
class ILogSink {
public:
    virtual ~ILogSink() = default;
    virtual void Write(LogSeverity severity, std::string_view line) = 0;
};

class PlatformLog {
public:
    static void Info(std::string_view line) { Sink().Write(LogSeverity::Information, line); }
    static void Warning(std::string_view line) { Sink().Write(LogSeverity::Warning, line); }
    static void Error(std::string_view line) { Sink().Write(LogSeverity::Error, line); }
    static void Write(LogSeverity severity, std::string_view line) { Sink().Write(severity, line); }

    // The sink in use; the standard-error sink unless another is installed.
    static ILogSink& Sink();
    // Installs a sink (nullptr restores the default) and returns the previous one.
    static std::shared_ptr<ILogSink> SetSink(std::shared_ptr<ILogSink> sink);

    // A sink writing one line per call to stream, warnings and errors prefixed
    // "warning: " / "error: ". With colour, the "<color=#rrggbb>" mark-up is
    // shown as terminal colour; without, it is printed as text. The default
    // sink is this over standard error, with colour when that is a terminal.
    static std::shared_ptr<ILogSink> StreamSink(std::FILE* stream, bool colour);
    // "<color=#rrggbb>" becomes a 24-bit terminal colour, "</color>" a reset;
    // anything else, including malformed mark-up, stays as it is.
    static std::string ToTerminalColours(std::string_view line);
};

// Restores the previous sink when it goes out of scope (tests).
class ScopedLogSink {
public:
    explicit ScopedLogSink(std::shared_ptr<ILogSink> sink)
        : _previous(PlatformLog::SetSink(std::move(sink))) {}
    ~ScopedLogSink() { PlatformLog::SetSink(std::move(_previous)); }
    ScopedLogSink(const ScopedLogSink&) = delete;
    ScopedLogSink& operator=(const ScopedLogSink&) = delete;

private:
    std::shared_ptr<ILogSink> _previous;
};

}  // namespace Tarn::Shared
