/*
 * Builds waits, combinators and failure logging on top of tasks. The polling waits test their
 * condition, yield to the main loop scheduler and look at the token between passes, so a
 * cancellation is noticed on a pass and not at the moment the source is set. The logging functions
 * get a task's outcome as a value from CaughtError and format it with FailedTaskLine. Coroutines
 * here start eagerly: their first test runs inside the call, and whatever they throw ends up in
 * the returned task.
 */
#include "foundation/tasks/TaskExtension.h"

#include "foundation/logging/PlatformLog.h"
#include "foundation/tasks/ExceptionText.h"
#include "foundation/time/Clock.h"

namespace Tarn::Shared {
namespace Detail {

// Polls the states instead of awaiting them, so one failure ends the wait while other tasks are
// still running. With no states, allFinished stays true and the wait ends without yielding.
Task<> WhenAllStates(CancellationToken ct, TaskStates states) {
    for (;;) {
        ct.ThrowIfCancellationRequested();
        bool allFinished = true;
        bool anyFailed = false;
        for (const auto& state : states) {
            allFinished = allFinished && state->IsCompleted();
            anyFailed = anyFailed || state->Status() == TaskStatus::Faulted;
        }
        if (allFinished || anyFailed)
            break;
        co_await Yield();
    }
    ThrowIfException(states);
}

// Gives each faulted state one flattened aggregate. One failure is rethrown as that aggregate; two
// failures give an outer aggregate holding two aggregates. Cancelled and unfinished states add
// nothing.
void ThrowIfException(const TaskStates& states) {
    std::vector<std::exception_ptr> errors;
    for (const auto& state : states) {
        if (state->Status() != TaskStatus::Faulted)
            continue;
        errors.push_back(std::make_exception_ptr(state->Error()->Flatten()));
    }
    if (errors.empty())
        return;
    if (errors.size() == 1)
        std::rethrow_exception(errors.front());
    throw AggregateException(std::move(errors));
}

std::chrono::microseconds UtcNowTicks() {
    return Clock::UtcNow().ToUniversalTime().Ticks;
}

std::string FailedTaskLine(const std::string& caller, const std::exception_ptr& error,
                           bool flattenAggregate) {
    std::string text;
    try {
        // Rethrown only to learn the type: flattenAggregate matters for aggregates alone, and
        // other errors are formatted from the pointer as they are.
        std::rethrow_exception(error);
    } catch (const AggregateException& aggregate) {
        text = flattenAggregate ? ExceptionText(aggregate.Flatten()) : ExceptionText(aggregate);
    } catch (...) {
        text = ExceptionText(error);
    }
    return "Caller: " + caller + " failed a task - Exception: " + text;
}

// With index 2 and amount 5 the line ends in verb + " 2/5 times".
std::string RetryLine(const std::string& caller, const char* verb, long long index,
                      long long amount) {
    return "Caller: " + caller + " failed a task, " + verb + " " + std::to_string(index) + "/" +
           std::to_string(amount) + " times";
}

void WriteStandardErrorLine(const std::string& line) {
    PlatformLog::Error(line);
}

}  // namespace Detail

inline namespace TaskExtension {

CancellationTokenSource CreateLinkedSource(const CancellationToken& ct) {
    // The new source is set on its own or through ct; it needs no other parent.
    return CancellationTokenSource::CreateLinkedTokenSource(std::vector<CancellationToken>{ct});
}

Task<bool> And(Task<bool> task, Task<bool> otherTask) {
    const bool first = co_await task;
    // Awaited even when first is false, so an error in otherTask still comes out; if task raises,
    // otherTask is not awaited here.
    const bool second = co_await otherTask;
    co_return first&& second;
}

Task<> WhenAll(CancellationToken ct, std::vector<Task<>> tasks) {
    co_await Detail::WhenAllStates(std::move(ct), Detail::StatesOf(tasks));
}

Task<> ToTask(std::shared_ptr<IRoutineStepper> enumerator, CancellationToken ct) {
    if (!enumerator)
        throw ArgumentNullException("enumerator");
    // The first step runs before the token is looked at, so even a set token lets one step
    // through. Later steps run one per pass, each after a token check.
    while (enumerator->MoveNext()) {
        co_await Yield();
        ct.ThrowIfCancellationRequested();
    }
}

Task<> ToTask(std::function<bool()> moveNext, CancellationToken ct) {
    if (!moveNext)
        throw ArgumentNullException("moveNext");
    while (moveNext()) {
        co_await Yield();
        ct.ThrowIfCancellationRequested();
    }
}

// Polls the task instead of awaiting it, so a set token ends this wait at the next pass while the
// task itself carries on. The token is tested first and wins over a task that has already
// finished.
Task<> WithCancel(Task<> task, CancellationToken ct) {
    for (;;) {
        ct.ThrowIfCancellationRequested();
        if (task.IsCompleted())
            break;
        co_await Yield();
    }
    // Throws a copy of the whole aggregate, where awaiting the task would raise only its first
    // inner error.
    if (task.IsFaulted())
        throw AggregateException(*task.Exception());
}

namespace {

// Awaits the task; gives the error it raised, or null on success.
Task<std::exception_ptr> CaughtError(Task<> task) {
    try {
        co_await task;
    } catch (...) {
        // A cancellation error is caught here too, so the logging functions write a line and
        // return false for cancelled tasks as well as failed ones.
        co_return std::current_exception();
    }
    co_return nullptr;
}

}  // namespace

Task<bool> LogExceptions(Task<> task, LoggerRef logger, std::string caller) {
    auto error = co_await CaughtError(std::move(task));
    if (!error)
        co_return true;
    logger->Log(LoggingLevel::Error, Detail::FailedTaskLine(caller, error, false), "LogExceptions");
    co_return false;
}

Task<bool> WithExceptionCatching(Task<> task, LoggerRef logger, std::string caller) {
    auto error = co_await CaughtError(std::move(task));
    if (!error)
        co_return true;
    logger->Log(LoggingLevel::Error, Detail::FailedTaskLine(caller, error, false),
                "WithExceptionCatching");
    co_return false;
}

Task<bool> WithExceptionCatching(Task<> task, std::string caller) {
    auto error = co_await CaughtError(std::move(task));
    if (!error)
        co_return true;
    Detail::WriteStandardErrorLine(Detail::FailedTaskLine(caller, error, false));
    co_return false;
}

Task<> WaitUntil(std::function<bool()> condition, CancellationToken ct) {
    if (!condition)
        throw ArgumentNullException("condition");
    // The condition comes before the token: if it already holds, the wait succeeds even with a set
    // token.
    while (!condition()) {
        co_await Yield();
        ct.ThrowIfCancellationRequested();
    }
}

namespace {

// Shared body of the two timed WaitUntil overloads; without a logger a timeout is reported only by
// the false result.
Task<bool> WaitUntilOrDeadline(std::function<bool()> condition, CancellationToken ct,
                               TimeSpan timeout, std::optional<LoggerRef> logger) {
    if (!condition)
        throw ArgumentNullException("condition");
    const auto deadline = Detail::UtcNowTicks() + timeout;
    for (;;) {
        if (condition())
            co_return true;
        co_await Yield();
        ct.ThrowIfCancellationRequested();
        // The deadline itself still counts as in time: starting at 1000 with a timeout of 500, a
        // pass at 1500 tests the condition again and one at 1501 gives false. The time is tested
        // before the condition is asked again, so a condition that turns true during a late pass
        // is not seen.
        if (Detail::UtcNowTicks() > deadline) {
            if (logger)
                (*logger)->Log(LoggingLevel::Error, "Timeout waiting", "WaitUntil");
            co_return false;
        }
    }
}

}  // namespace

Task<bool> WaitUntil(std::function<bool()> condition, CancellationToken ct, TimeSpan timeout) {
    return WaitUntilOrDeadline(std::move(condition), std::move(ct), timeout, std::nullopt);
}

Task<bool> WaitUntil(std::function<bool()> condition, CancellationToken ct, TimeSpan timeout,
                     LoggerRef logger) {
    return WaitUntilOrDeadline(std::move(condition), std::move(ct), timeout, std::move(logger));
}

}  // namespace TaskExtension
}  // namespace Tarn::Shared
