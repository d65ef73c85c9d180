#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/errors/Exceptions.h"
#include "foundation/logging/LoggerRef.h"
#include "foundation/logging/LoggingLevel.h"
#include "foundation/tasks/CancellationToken.h"
#include "foundation/tasks/CancellationTokenSource.h"
#include "foundation/tasks/IRoutineStepper.h"
#include "foundation/tasks/MainLoopScheduler.h"
#include "foundation/tasks/Task.h"
#include "foundation/tasks/TaskResults.h"

// The task combinators. None of them blocks, sleeps, starts a thread or
// uses a timer: every wait polls its condition once per pass of the main
// loop (yield, then check the token, then look again). They live in
// Tarn::Shared and, through an inline namespace, also answer to
// TaskExtension::. The last argument named `caller` is the caller tag,
// TARN_CALLER at the call site.
//
// The coroutines copy their arguments; a logger given as a shared pointer is
// kept alive by the returned task, one passed by reference or raw pointer
// must outlive it.
namespace Tarn::Shared {

// A span of time for deadlines; seconds and milliseconds convert to it.
using TimeSpan = std::chrono::microseconds;

namespace Detail {

using TaskStates = std::vector<std::shared_ptr<TaskStateBase>>;

template <class T>
TaskStates StatesOf(const std::vector<Task<T>>& tasks) {
    TaskStates states;
    states.reserve(tasks.size());
    for (const auto& task : tasks) {
        if (!task.IsValid())
            throw ArgumentNullException("tasks", "A task in the list is empty.");
        states.push_back(task.State());
    }
    return states;
}

// The polling loop of WhenAll and its error rule over any list of tasks.
Task<> WhenAllStates(CancellationToken ct, TaskStates states);
void ThrowIfException(const TaskStates& states);

// The current UTC time as ticks.
std::chrono::microseconds UtcNowTicks();

std::string FailedTaskLine(const std::string& caller, const std::exception_ptr& error,
                           bool flattenAggregate);
std::string RetryLine(const std::string& caller, const char* verb, long long index,
                      long long amount);
void WriteStandardErrorLine(const std::string& line);

template <class T>
struct IsTask : std::false_type {};
template <class T>
struct IsTask<Task<T>> : std::true_type {};

// The value type of the task that `F` gives when called with `Args`.
template <class F, class... Args>
using TaskValueOf = typename std::invoke_result_t<F&, Args...>::ValueType;

}  // namespace Detail

inline namespace TaskExtension {

// A new source that is set when `ct` is set and can also be set on its own.
CancellationTokenSource CreateLinkedSource(const CancellationToken& ct);

// Awaits both tasks, one after the other (also when the first gives false),
// and gives the AND of the results.
Task<bool> And(Task<bool> task, Task<bool> otherTask);

// Waits until every task is finished or any has failed, checking `ct` at
// every poll (before the first one too), then applies ThrowIfException.
// A cancelled task counts as finished.
Task<> WhenAll(CancellationToken ct, std::vector<Task<>> tasks);

// The same wait; gives the tasks' results in list order, read lazily.
template <class T>
requires(!std::is_void_v<T>) Task<TaskResults<T>> WhenAll(CancellationToken ct,
                                                          std::vector<Task<T>> tasks) {
    co_await Detail::WhenAllStates(ct, Detail::StatesOf(tasks));
    co_return TaskResults<T>(std::move(tasks));
}

// WhenAll(ct, {a, b, c}) for tasks of one type. Inside a coroutine g++ 12
// cannot compile a braced list within a co_await expression; write
// co_await WhenAll(ct, a, b, c) there, or pass a named vector.
template <class T>
auto WhenAll(CancellationToken ct, std::initializer_list<Task<T>> tasks) {
    return WhenAll(std::move(ct), std::vector<Task<T>>(tasks));
}

// WhenAll(ct, a, b, c) for tasks of one type.
template <class T, class... Rest>
requires(std::is_same_v<Rest, Task<T>>&&...) auto WhenAll(CancellationToken ct, Task<T> first,
                                                          Rest... rest) {
    return WhenAll(std::move(ct), std::vector<Task<T>>{std::move(first), std::move(rest)...});
}

// Returns when no task has an error. Otherwise raises: the one task's error,
// flattened, or, when several failed, a new aggregate of their flattened
// errors in list order.
template <class T>
void ThrowIfException(const std::vector<Task<T>>& tasks) {
    Detail::ThrowIfException(Detail::StatesOf(tasks));
}

template <class T1, class T2, class Mapper>
auto WhenAllWithMapping(Task<T1> task1, Task<T2> task2, CancellationToken ct, Mapper mapper)
    -> Task<std::invoke_result_t<Mapper&, T1, T2>> {
    Detail::TaskStates states{task1.State(), task2.State()};
    co_await Detail::WhenAllStates(ct, states);
    Detail::ThrowIfException(states);
    co_return mapper(task1.Result(), task2.Result());
}

template <class T1, class T2, class T3, class T4, class Mapper>
auto WhenAllWithMapping(Task<T1> task1, Task<T2> task2, Task<T3> task3, Task<T4> task4,
                        CancellationToken ct, Mapper mapper)
    -> Task<std::invoke_result_t<Mapper&, T1, T2, T3, T4>> {
    Detail::TaskStates states{task1.State(), task2.State(), task3.State(), task4.State()};
    co_await Detail::WhenAllStates(ct, states);
    Detail::ThrowIfException(states);
    co_return mapper(task1.Result(), task2.Result(), task3.Result(), task4.Result());
}

// Gives the task's result, or raises "Timeout [caller] running a task" at the
// first poll after the deadline. A finished task gives its result at once,
// even with a zero timeout. A failed task raises its aggregate error as it is.
template <class T>
Task<T> WithTimeout(Task<T> task, TimeSpan timeout, CancellationToken ct, std::string caller = {}) {
    const auto deadline = Detail::UtcNowTicks() + timeout;
    while (!task.IsCompleted()) {
        co_await Yield();
        ct.ThrowIfCancellationRequested();
        if (Detail::UtcNowTicks() > deadline) {
            throw Exception("Timeout [" + caller + "] running a task");
        }
    }
    if (task.IsFaulted())
        throw AggregateException(*task.Exception());
    if constexpr (std::is_void_v<T>) {
        task.Result();
    } else {
        co_return task.Result();
    }
}

// Advances the routine once during the call and once per resumption
// (checking `ct` after each yield) until it reports no further step.
Task<> ToTask(std::shared_ptr<IRoutineStepper> enumerator, CancellationToken ct = {});
// The same over a bare advance operation.
Task<> ToTask(std::function<bool()> moveNext, CancellationToken ct = {});

// Waits for the task (checking `ct` first at every poll, so a set token
// raises even when the task is finished); raises the task's aggregate error
// as it is; completes also when the task was cancelled.
Task<> WithCancel(Task<> task, CancellationToken ct);

// The same wait; raises the task's flattened aggregate error, else gives its
// result (a cancelled task's result raises an aggregate error). `caller` is
// accepted for symmetry with the other operations and not used.
template <class T>
requires(!std::is_void_v<T>) Task<T> WithCancel(Task<T> task, CancellationToken ct,
                                                std::string caller = {}) {
    static_cast<void>(caller);
    for (;;) {
        ct.ThrowIfCancellationRequested();
        if (task.IsCompleted())
            break;
        co_await Yield();
    }
    if (task.IsFaulted())
        throw task.Exception()->Flatten();
    co_return task.Result();
}

// Awaits WithCancel(originalTask, ct, "ToMappedTask") and maps its result.
template <class TOriginal, class Mapper>
auto ToMappedTask(Task<TOriginal> originalTask, CancellationToken ct, Mapper mapper)
    -> Task<std::invoke_result_t<Mapper&, TOriginal>> {
    auto original = co_await WithCancel<TOriginal>(originalTask, ct, "ToMappedTask");
    co_return mapper(std::move(original));
}

// Retrying. Each form takes an ignored first argument (any object), and makes
// at most amount + 1 attempts, one right after the other. A warning
// "Caller: {caller} failed a task, retried {i}/{amount} times" follows each
// attempt that gave false. Errors of the factory or of an attempt end the
// operation.

// Factory without arguments.
template <class Ignored, class Factory>
requires std::is_same_v<std::invoke_result_t<Factory&>, Task<bool>> Task<bool> WaitWithRetry(
    const Ignored&, Factory taskFactory, LoggerRef logger, int amount = 2,
    std::string caller = {}) {
    for (long long i = 0; i < static_cast<long long>(amount) + 1; ++i) {
        if (co_await taskFactory())
            co_return true;
        logger->Log(LoggingLevel::Warning, Detail::RetryLine(caller, "retried", i, amount),
                    "WaitWithRetry");
    }
    co_return false;
}

// Factory taking the token.
template <class Ignored, class Factory>
requires std::is_same_v<std::invoke_result_t<Factory&, CancellationToken>, Task<bool>> Task<bool>
WaitWithRetry(const Ignored&, Factory taskFactory, CancellationToken ct, LoggerRef logger,
              int amount = 2, std::string caller = {}) {
    for (long long i = 0; i < static_cast<long long>(amount) + 1; ++i) {
        if (co_await taskFactory(ct))
            co_return true;
        logger->Log(LoggingLevel::Warning, Detail::RetryLine(caller, "retried", i, amount),
                    "WaitWithRetry");
    }
    co_return false;
}

// Factory taking a parameter and the token. For a factory of Task<bool> the
// attempts repeat while they give false, as above. For a factory of any
// other Task<TResult> each attempt is awaited through
// WithCancel(attempt, ct, "WaitWithRetry"); the first attempt that succeeds
// gives its result. An attempt whose task fails or is cancelled counts as a
// failed attempt (warning, then the next attempt), unless `ct` is set, which
// ends the operation with a cancellation error; when no attempt succeeds the
// result is the default TResult.
template <class Ignored, class Factory, class Param>
requires Detail::IsTask<std::invoke_result_t<Factory&, Param&, CancellationToken>>::value
    Task<Detail::TaskValueOf<Factory, Param&, CancellationToken>>
    WaitWithRetry(const Ignored&, Factory taskFactory, Param param, CancellationToken ct,
                  LoggerRef logger, int amount = 2, std::string caller = {}) {
    using TResult = Detail::TaskValueOf<Factory, Param&, CancellationToken>;
    for (long long i = 0; i < static_cast<long long>(amount) + 1; ++i) {
        if constexpr (std::is_same_v<TResult, bool>) {
            if (co_await taskFactory(param, ct))
                co_return true;
        } else {
            auto attempt = taskFactory(param, ct);
            std::optional<TResult> result;
            try {
                result.emplace(co_await WithCancel<TResult>(attempt, ct, "WaitWithRetry"));
            } catch (...) {
                // Retried below; a set token ends the operation instead.
            }
            if (result)
                co_return std::move(*result);
            ct.ThrowIfCancellationRequested();
        }
        logger->Log(LoggingLevel::Warning, Detail::RetryLine(caller, "retried", i, amount),
                    "WaitWithRetry");
    }
    co_return TResult{};
}

// A first attempt, then up to retryAmount further attempts while they give
// false, each awaited through WithCancel(attempt, ct, "WaitWithRetry").
// Before further attempt k (from 1) it writes "Caller: {caller} failed a
// task, retrying {k}/{retryAmount} times". `startAsyncCallback`, when set, is
// called right before every attempt (the first included), so that the work
// each attempt watches is started afresh.
template <class Ignored, class Factory>
requires std::is_same_v<std::invoke_result_t<Factory&>, Task<bool>> Task<bool> WaitWithRetry(
    const Ignored&, std::function<void()> startAsyncCallback, Factory taskFactory,
    CancellationToken ct, LoggerRef logger, int retryAmount = 2, std::string caller = {}) {
    if (startAsyncCallback)
        startAsyncCallback();
    if (co_await WithCancel<bool>(taskFactory(), ct, "WaitWithRetry"))
        co_return true;
    for (long long k = 1; k <= retryAmount; ++k) {
        logger->Log(LoggingLevel::Warning, Detail::RetryLine(caller, "retrying", k, retryAmount),
                    "WaitWithRetry");
        if (startAsyncCallback)
            startAsyncCallback();
        if (co_await WithCancel<bool>(taskFactory(), ct, "WaitWithRetry"))
            co_return true;
    }
    co_return false;
}

// Error capture: await the task and catch every error (cancellation too),
// writing one line "Caller: {caller} failed a task - Exception: {error}".
// An error raised while writing the line reaches the caller.

// True on success, false after logging at Error with the tag "LogExceptions".
Task<bool> LogExceptions(Task<> task, LoggerRef logger, std::string caller = {});
// True on success, false after logging at Error with the tag
// "WithExceptionCatching".
Task<bool> WithExceptionCatching(Task<> task, LoggerRef logger, std::string caller = {});
// True on success, false after writing the line to the platform log at error
// severity (standard error unless the engine installed another sink).
Task<bool> WithExceptionCatching(Task<> task, std::string caller = {});

// The task's result, or the default of T after logging (an aggregate error
// is written flattened).
template <class T>
requires(!std::is_void_v<T>) Task<T> WithExceptionCatching(Task<T> task, LoggerRef logger,
                                                           std::string caller = {}) {
    std::exception_ptr error;
    try {
        co_return co_await task;
    } catch (...) {
        error = std::current_exception();
    }
    logger->Log(LoggingLevel::Error, Detail::FailedTaskLine(caller, error, true),
                "WithExceptionCatching");
    co_return T{};
}

// The same, the line going to the platform log at error severity.
template <class T>
requires(!std::is_void_v<T>) Task<T> WithExceptionCatching(Task<T> task, std::string caller = {}) {
    std::exception_ptr error;
    try {
        co_return co_await task;
    } catch (...) {
        error = std::current_exception();
    }
    Detail::WriteStandardErrorLine(Detail::FailedTaskLine(caller, error, true));
    co_return T{};
}

// Completes once `condition` holds; evaluated once during the call, then
// after each yield and token check.
Task<> WaitUntil(std::function<bool()> condition, CancellationToken ct = {});
// True once `condition` holds; false at the first poll after the deadline,
// without evaluating the condition again. Always evaluated at least once.
Task<bool> WaitUntil(std::function<bool()> condition, CancellationToken ct, TimeSpan timeout);
// The same; on the deadline first logs "Timeout waiting" at Error, tag
// "WaitUntil".
Task<bool> WaitUntil(std::function<bool()> condition, CancellationToken ct, TimeSpan timeout,
                     LoggerRef logger);

}  // namespace TaskExtension
}  // namespace Tarn::Shared
