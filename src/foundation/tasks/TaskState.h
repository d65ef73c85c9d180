#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/errors/Exceptions.h"
#include "foundation/tasks/TaskStatus.h"

namespace Tarn::Shared::Detail {

// What a task handle and whatever finishes the task share: the outcome and
// the coroutines waiting for it.
//
// Producers are the parties that can still finish the task (the running
// coroutine frame, the completion sources). When the last one goes away and
// the task is unfinished it can never finish: the frames waiting for it are
// then destroyed instead of being leaked (they never resume).
//
// A task that failed and whose error nobody observed (by awaiting it or by
// reading its result or error) writes one error line to the platform log
// when its state is destroyed.
class TaskStateBase {
public:
    TaskStateBase() = default;
    TaskStateBase(const TaskStateBase&) = delete;
    TaskStateBase& operator=(const TaskStateBase&) = delete;
    ~TaskStateBase();

    TaskStatus Status() const { return _status; }
    bool IsCompleted() const { return _status != TaskStatus::Running; }

    // The error of a failed task (marks it observed); null otherwise.
    std::shared_ptr<const AggregateException> Error() {
        _errorObserved = true;
        return _error;
    }

    bool TrySetFaulted(std::vector<std::exception_ptr> errors);
    // `cancellation` is the cancellation error that ended the task, if any.
    bool TrySetCanceled(std::exception_ptr cancellation = nullptr);
    // Records the error in flight: a cancellation error cancels, anything
    // else fails the task.
    void SetFromCurrentException() noexcept;

    void AddContinuation(std::coroutine_handle<> handle) {
        if (!_firstContinuation) {
            _firstContinuation = handle;
        } else {
            _moreContinuations.push_back(handle);
        }
    }
    // Resumes the waiting coroutines, in the order they began to wait. They
    // run at once, unless a resumption started this way is already running
    // further up the stack: then they run as soon as it suspends, so that a
    // long chain of finishing tasks never deepens the stack.
    void ResumeContinuations();

    void AddProducer() { ++_producers; }
    void ReleaseProducer();

    // For co_await: raises the first inner error or the cancellation error.
    void ThrowForAwait();
    // For Result(): raises the aggregate error (cancellation gives an
    // aggregate holding a TaskCanceledException).
    void ThrowForResult();

protected:
    bool BeginComplete() const { return _status == TaskStatus::Running; }
    void MarkRanToCompletion() { _status = TaskStatus::RanToCompletion; }

private:
    TaskStatus _status = TaskStatus::Running;
    std::shared_ptr<const AggregateException> _error;
    std::exception_ptr _cancellation;
    bool _errorObserved = false;
    // Most tasks have one awaiter: it is kept without an allocation.
    std::coroutine_handle<> _firstContinuation;
    std::vector<std::coroutine_handle<>> _moreContinuations;
    // Takes the waiting coroutines out, in the order they began to wait.
    void TakeContinuations(std::vector<std::coroutine_handle<>>& into);
    int _producers = 0;
};

template <class T>
class TaskState final : public TaskStateBase {
public:
    template <class U>
    bool TrySetResult(U&& value) {
        if (!BeginComplete())
            return false;
        _value.emplace(std::forward<U>(value));
        MarkRanToCompletion();
        return true;
    }

    T GetResultForAwait() {
        if (Status() != TaskStatus::RanToCompletion)
            ThrowForAwait();
        return *_value;
    }
    T GetResult() {
        if (Status() != TaskStatus::RanToCompletion)
            ThrowForResult();
        return *_value;
    }

private:
    std::optional<T> _value;
};

template <>
class TaskState<void> final : public TaskStateBase {
public:
    bool TrySetResult() {
        if (!BeginComplete())
            return false;
        MarkRanToCompletion();
        return true;
    }
    void GetResultForAwait() {
        if (Status() != TaskStatus::RanToCompletion)
            ThrowForAwait();
    }
    void GetResult() {
        if (Status() != TaskStatus::RanToCompletion)
            ThrowForResult();
    }
};

}  // namespace Tarn::Shared::Detail
