#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Tarn::Shared {

// Game code runs inside the engine's loops (hooks, callbacks, routine steps):
// an error it throws is logged and the loop goes on. Every such error is
// written as one line in one form, "<context>: <ExceptionText(error)>", with
// control characters escaped so that a message never breaks the line.
std::string CaughtErrorLine(std::string_view context, const std::exception_ptr& error);

// Logs CaughtErrorLine(context, error) at error severity.
void LogCaughtError(std::string_view context, const std::exception_ptr& error);

// Runs `call`. An exception it throws is logged by LogCaughtError and does not
// go further. `context` says what was running: a string, or a callable that
// returns one, which is only called when there is an error (for calls on a
// path that runs every frame). Returns whether the call ended normally.
template <class Context, class Call>
bool Guarded(Context&& context, Call&& call) {
    try {
        std::forward<Call>(call)();
        return true;
    } catch (...) {
        if constexpr (std::is_invocable_v<Context&>)
            LogCaughtError(context(), std::current_exception());
        else
            LogCaughtError(context, std::current_exception());
        return false;
    }
}

}  // namespace Tarn::Shared
