/*
 * Waits by polling the Clock once per scheduler pass against a deadline fixed at the call.
 */
#include "foundation/tasks/Delay.h"

#include <chrono>
#include <string>

#include "foundation/errors/Exceptions.h"
#include "foundation/tasks/MainLoopScheduler.h"
#include "foundation/time/Clock.h"

namespace Tarn::Shared {
namespace {

Task<> DelayUntil(std::chrono::microseconds deadline, CancellationToken ct) {
    for (;;) {
        // Tested before the time, so a set token cancels even a wait that is already due.
        ct.ThrowIfCancellationRequested();
        if (Clock::UtcNow().ToUniversalTime().Ticks >= deadline)
            co_return;
        co_await Yield();
    }
}

}  // namespace

// Not a coroutine itself, so the range error leaves the call directly instead of being stored in
// the task.
Task<> Delay(int milliseconds, CancellationToken ct) {
    if (milliseconds < 0) {
        throw ArgumentOutOfRangeException("milliseconds", std::to_string(milliseconds),
                                          "The delay must not be negative.");
    }
    auto deadline =
        Clock::UtcNow().ToUniversalTime().Ticks + std::chrono::milliseconds(milliseconds);
    return DelayUntil(deadline, ct);
}

}  // namespace Tarn::Shared
