/*
 * Settles a task's outcome once and hands it to the coroutines waiting for it. A TrySet call only
 * records the outcome; ResumeContinuations then moves the waiters into one process-wide queue,
 * which the outermost call on the stack drains. Resumed code meets a failure through ThrowForAwait
 * or ThrowForResult, which mark it observed and so keep the destructor from logging it. Nothing
 * here locks, so calls must not overlap across threads.
 */
#include "foundation/tasks/TaskState.h"

#include <utility>

#include "foundation/logging/PlatformLog.h"
#include "foundation/tasks/ExceptionText.h"

namespace Tarn::Shared::Detail {

TaskStateBase::~TaskStateBase() {
    if (_status == TaskStatus::Faulted && !_errorObserved && _error) {
        try {
            PlatformLog::Error("Unobserved task error - Exception: " + ExceptionText(*_error));
        } catch (...) {
            // A destructor must not raise; the line is lost.
        }
    }
}

bool TaskStateBase::TrySetFaulted(std::vector<std::exception_ptr> errors) {
    // The first outcome wins: a later attempt returns false and leaves the stored error and status
    // alone.
    if (!BeginComplete())
        return false;
    _error = std::make_shared<const AggregateException>(std::move(errors));
    _status = TaskStatus::Faulted;
    return true;
}

bool TaskStateBase::TrySetCanceled(std::exception_ptr cancellation) {
    if (!BeginComplete())
        return false;
    _cancellation = std::move(cancellation);
    _status = TaskStatus::Canceled;
    return true;
}

void TaskStateBase::SetFromCurrentException() noexcept {
    auto current = std::current_exception();
    try {
        // Rethrowing is how the error's type is learned, so an exception must be in flight here:
        // rethrowing a null pointer is undefined.
        std::rethrow_exception(current);
    } catch (const OperationCanceledException&) {
        TrySetCanceled(current);
    } catch (...) {
        TrySetFaulted({current});
    }
}

namespace {

// Coroutines released by finishing tasks, waiting to be resumed by the
// outermost ResumeContinuations on the stack.
struct ReadyQueue {
    std::vector<std::coroutine_handle<>> Handles;
    std::size_t Next = 0;
    bool Draining = false;
};

ReadyQueue& Ready() {
    static ReadyQueue queue;
    return queue;
}

}  // namespace

void TaskStateBase::TakeContinuations(std::vector<std::coroutine_handle<>>& into) {
    if (!_firstContinuation)
        return;
    into.push_back(std::exchange(_firstContinuation, nullptr));
    for (auto handle : _moreContinuations)
        into.push_back(handle);
    _moreContinuations.clear();
}

void TaskStateBase::ResumeContinuations() {
    if (!_firstContinuation)
        return;
    auto& ready = Ready();
    TakeContinuations(ready.Handles);
    // The outer call that is draining will reach the handles just added.
    if (ready.Draining)
        return;
    // Resets the queue even if a resume throws; with Draining left true, later calls would queue
    // handles that nobody resumes.
    struct DrainGuard {
        ReadyQueue& Queue;
        ~DrainGuard() {
            Queue.Handles.clear();
            Queue.Next = 0;
            Queue.Draining = false;
        }
    } guard{ready};
    ready.Draining = true;
    while (ready.Next < ready.Handles.size()) {
        // Copied out by index, since the resumed coroutine can finish other tasks and grow the
        // vector, which would invalidate references and iterators.
        auto handle = ready.Handles[ready.Next++];
        if (ready.Next == ready.Handles.size()) {
            // Keep the queue short while a long chain finishes one by one.
            ready.Handles.clear();
            ready.Next = 0;
        }
        handle.resume();
    }
}

void TaskStateBase::ReleaseProducer() {
    if (--_producers > 0 || IsCompleted())
        return;
    // Nobody can finish this task any more: its waiters would wait forever.
    std::vector<std::coroutine_handle<>> waiting;
    // Emptied into a local first, because destroying a frame runs destructors that can drop the
    // last reference to this state.
    TakeContinuations(waiting);
    for (auto handle : waiting)
        handle.destroy();
}

void TaskStateBase::ThrowForAwait() {
    switch (_status) {
        case TaskStatus::Faulted:
            _errorObserved = true;
            // For errors {A, B} the awaiting code catches A with its own type; the aggregate
            // itself is thrown only when the list is empty or starts with null.
            if (!_error->InnerExceptions().empty() && _error->InnerExceptions().front()) {
                std::rethrow_exception(_error->InnerExceptions().front());
            }
            throw *_error;
        case TaskStatus::Canceled:
            if (_cancellation)
                std::rethrow_exception(_cancellation);
            throw TaskCanceledException();
        case TaskStatus::Running:
            throw InvalidOperationException("The task has not finished.");
        case TaskStatus::RanToCompletion:
            return;
    }
}

void TaskStateBase::ThrowForResult() {
    switch (_status) {
        case TaskStatus::Faulted:
            _errorObserved = true;
            throw *_error;
        case TaskStatus::Canceled:
            throw AggregateException({std::make_exception_ptr(TaskCanceledException())});
        case TaskStatus::Running:
            throw InvalidOperationException("The task has not finished.");
        case TaskStatus::RanToCompletion:
            return;
    }
}

}  // namespace Tarn::Shared::Detail
