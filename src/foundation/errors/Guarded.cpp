/*
 * Turns a caught exception into one log line and writes it as an error; escaping comes last, over
 * the joined text, so it covers context and message alike.
 */
#include "foundation/errors/Guarded.h"

#include "foundation/logging/PlatformLog.h"
#include "foundation/tasks/ExceptionText.h"
#include "foundation/util/QuotedText.h"

namespace Tarn::Shared {

std::string CaughtErrorLine(std::string_view context, const std::exception_ptr& error) {
    std::string line(context);
    line += ": ";
    line += ExceptionText(error);
    return Printable(line);
}

void LogCaughtError(std::string_view context, const std::exception_ptr& error) {
    PlatformLog::Error(CaughtErrorLine(context, error));
}

}  // namespace Tarn::Shared
