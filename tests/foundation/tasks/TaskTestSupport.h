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

// Records every call, and can be told to raise on the next Log.
class RecordingLogger final : public Tarn::Shared::ITarnLogger {
public:
    struct Entry {
        Tarn::Shared::LoggingLevel Level;
        std::string Message;
        std::string Caller;
    };

    void Log(Tarn::Shared::LoggingLevel level, std::string_view message,
             std::string_view caller) override {
        if (RaiseOnLog)
            throw std::runtime_error("logger is broken");
        Entries.push_back({level, std::string(message), std::string(caller)});
    }
    void LogColor(Tarn::Shared::LoggingLevel level, std::string_view message, std::string_view,
                  std::string_view caller) override {
        Log(level, message, caller);
    }
    void LogObject(Tarn::Shared::LoggingLevel level, const nlohmann::ordered_json& obj,
                   std::string_view caller) override {
        Log(level, obj.dump(), caller);
    }

    std::vector<std::string> Messages() const {
        std::vector<std::string> messages;
        for (const auto& e : Entries)
            messages.push_back(e.Message);
        return messages;
    }

    std::vector<Entry> Entries;
    bool RaiseOnLog = false;
};

// Sets a flag when destroyed: shows that a coroutine frame was freed.
struct DestroyFlag {
    bool* Flag;
    explicit DestroyFlag(bool* flag) : Flag(flag) {}
    DestroyFlag(const DestroyFlag&) = delete;
    ~DestroyFlag() { *Flag = true; }
};

}  // namespace TaskTests
