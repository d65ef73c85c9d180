#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/logging/ITarnLogger.h"
#include "foundation/tasks/MainLoopScheduler.h"
#include "foundation/tasks/Task.h"
#include "foundation/time/Clock.h"
#include "support/RecordingLogSink.h"
#include "support/RecordingLogger.h"

namespace TaskTests {

// A fresh scheduler, a manual clock and a recording platform log for each
// test; frames left in the scheduler are destroyed with the fixture.
struct TaskWorld {
    std::shared_ptr<Tarn::Shared::ManualClock> ClockNow =
        std::make_shared<Tarn::Shared::ManualClock>();
    Tarn::Shared::ScopedClock ClockScope{ClockNow};
    TestSupport::CapturedLog Log;
    Tarn::Shared::ScopedMainLoopScheduler Scheduler;

    std::size_t RunPass() { return Scheduler.RunPass(); }
    bool RunUntil(const std::function<bool()>& condition, std::size_t maxPasses) {
        return Scheduler.RunUntil(condition, maxPasses);
    }
};

// The message of the error a finished task failed with (first inner error).
template <class T>
std::string FirstErrorMessage(const Tarn::Shared::Task<T>& task) {
    auto error = task.Exception();
    if (!error || error->InnerExceptions().empty())
        return "(none)";
    try {
        std::rethrow_exception(error->InnerExceptions().front());
    } catch (const std::exception& e) {
        return e.what();
    }
}

using RecordingLogger = TestSupport::RecordingLogger;

// Sets a flag when destroyed: shows that a coroutine frame was freed.
struct DestroyFlag {
    bool* Flag;
    explicit DestroyFlag(bool* flag) : Flag(flag) {}
    DestroyFlag(const DestroyFlag&) = delete;
    ~DestroyFlag() { *Flag = true; }
};

}  // namespace TaskTests
