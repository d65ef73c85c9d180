/*
 * Installs a process-wide terminate handler and writes the crash report files. Enable and Disable
 * swap the handler in and out, keeping the displaced one in a single shared state. On termination
 * OnTerminate takes the folder from that state, passes the exception in flight to WriteReport,
 * then chains to the displaced handler. WriteReport touches none of that state, so it also works
 * while reporting is off.
 */
#include "sdk/analytics/CrashReporter.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

#include "foundation/logging/PlatformLog.h"
#include "foundation/time/Clock.h"
#include "foundation/util/TypeName.h"
#include "sdk/analytics/IsoTime.h"
#include "sdk/analytics/UserOnlyFiles.h"

namespace Sdk {
namespace {

struct State {
    bool Enabled = false;
    std::filesystem::path Folder;
    std::terminate_handler Previous = nullptr;
};

State& Installed() {
    static State state;
    return state;
}

std::string Demangle(const char* name) {
    if (name == nullptr)
        return "unknown";
    return Tarn::Shared::DemangledTypeName(name);
}

// Type and message of an exception; must be called with a non-null pointer.
void Describe(const std::exception_ptr& error, std::string& type, std::string& message) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        type = Demangle(abi::__cxa_current_exception_type()->name());
        message = e.what();
    } catch (...) {
        // The type can be null for an exception that did not come from C++, and Demangle then
        // gives "unknown".
        auto* info = abi::__cxa_current_exception_type();
        type = Demangle(info != nullptr ? info->name() : nullptr);
        message = "(not a std::exception)";
    }
}

[[noreturn]] void OnTerminate() {
    State& state = Installed();
    std::terminate_handler previous = state.Previous;
    if (state.Enabled) {
        // Anything going wrong here must not hide the crash itself.
        try {
            auto path = CrashReporter::WriteReport(state.Folder, std::current_exception(),
                                                   Tarn::Shared::Clock::UtcNow());
            if (!path.empty()) {
                Tarn::Shared::PlatformLog::Error("Fatal crash reported to " + path.string());
            }
        } catch (...) {
        }
    }
    // Calling itself would recurse without end. The abort below covers a missing handler or one
    // that returns, since a terminate handler must not return.
    if (previous != nullptr && previous != &OnTerminate)
        previous();
    std::abort();
}

}  // namespace

void CrashReporter::Enable(std::filesystem::path folder) {
    State& state = Installed();
    state.Folder = std::move(folder);
    // A second Enable only changes the folder. Installing again would store OnTerminate as its own
    // predecessor and lose the real one.
    if (state.Enabled)
        return;
    state.Previous = std::set_terminate(&OnTerminate);
    state.Enabled = true;
}

void CrashReporter::Disable() {
    State& state = Installed();
    if (!state.Enabled)
        return;
    std::set_terminate(state.Previous);
    state.Previous = nullptr;
    state.Enabled = false;
}

bool CrashReporter::IsEnabled() {
    return Installed().Enabled;
}

std::filesystem::path CrashReporter::Folder() {
    return Installed().Folder;
}

std::filesystem::path CrashReporter::WriteReport(const std::filesystem::path& folder,
                                                 const std::exception_ptr& error,
                                                 const Tarn::Shared::DateTime& time) {
    // These texts stand when `error` is null, as when std::terminate is called directly.
    std::string type = "none", message = "terminate was called without an active exception";
    if (error)
        Describe(error, type, message);

    CreateFolderUserOnly(folder);
    std::string stamp = FormatIsoUtc(time);
    // The file name carries the time with dashes, so 07:08:09.123Z becomes 07-08-09.123Z; the
    // report text keeps the colons.
    for (char& c : stamp) {
        if (c == ':')
            c = '-';
    }
    const auto path = folder / fmt::format("crash-{}-{}.txt", stamp, static_cast<long>(getpid()));
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return {};
    std::FILE* file = ::fdopen(fd, "w");
    // Until fdopen succeeds the descriptor must be closed by hand; afterwards fclose closes it
    // too.
    if (file == nullptr) {
        ::close(fd);
        return {};
    }
    std::string text =
        fmt::format("Fatal crash: uncaught exception\nTime: {}\nException type: {}\nMessage: {}\n",
                    FormatIsoUtc(time), type, message);
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose comes first in the condition so that it runs even after a short write. It also
    // flushes the buffer, so a full disk may show only here.
    ok = std::fclose(file) == 0 && ok;
    return ok ? path : std::filesystem::path();
}

}  // namespace Sdk
