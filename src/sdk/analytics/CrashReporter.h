#pragma once

#include <exception>
#include <filesystem>
#include <string>

#include "foundation/time/DateTime.h"

namespace Sdk {

// Reports uncaught exceptions as fatal crashes: once enabled, the process's
// terminate handler writes a crash report file into the given folder and then
// hands over to the handler that was installed before (which ends the
// process). Process-wide; main thread only.
class CrashReporter {
public:
    // Installs the handler (or moves reports to another folder when it is
    // already installed).
    static void Enable(std::filesystem::path folder);
    // Restores the handler that was installed before Enable.
    static void Disable();
    static bool IsEnabled();
    static std::filesystem::path Folder();

    // Writes a report about `error` into `folder` and returns the file's
    // path (empty when it could not be written). File names are
    // "crash-<UTC time>.txt".
    static std::filesystem::path WriteReport(const std::filesystem::path& folder,
                                             const std::exception_ptr& error,
                                             const Tarn::Shared::DateTime& time);
};

}  // namespace Sdk
