#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/errors/Exceptions.h"
#include "foundation/tasks/TaskState.h"
#include "foundation/tasks/TaskStatus.h"

namespace Tarn::Shared {

template <class T = void>
class Task;

namespace Detail {

// co_await on a task: continues at once when the task is finished, else
// waits; gives the result or raises the first inner error or the
// cancellation error.
template <class T>
class TaskAwaiter {
public:
    explicit TaskAwaiter(std::shared_ptr<TaskState<T>> state) : _state(std::move(state)) {}

    bool await_ready() const {
        if (!_state)
            throw InvalidOperationException("Awaiting an empty task.");
        return _state->IsCompleted();
    }
    void await_suspend(std::coroutine_handle<> handle) const { _state->AddContinuation(handle); }
    T await_resume() const { return _state->GetResultForAwait(); }

private:
    std::shared_ptr<TaskState<T>> _state;
};

// At its end a task coroutine frees its own frame and then resumes the
// coroutines waiting for it, right away (see ResumeContinuations).
struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> handle) const noexcept {
        auto state = handle.promise().State();
        handle.destroy();
        state->ResumeContinuations();
    }
    void await_resume() const noexcept {}
};

template <class T>
class TaskPromiseBase {
public:
    TaskPromiseBase() : _state(std::make_shared<TaskState<T>>()) { _state->AddProducer(); }
    ~TaskPromiseBase() { _state->ReleaseProducer(); }
    TaskPromiseBase(const TaskPromiseBase&) = delete;
    TaskPromiseBase& operator=(const TaskPromiseBase&) = delete;

    Task<T> get_return_object();
    // Eager: the body runs during the call up to its first real wait.
    std::suspend_never initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void unhandled_exception() noexcept { _state->SetFromCurrentException(); }

    const std::shared_ptr<TaskState<T>>& State() const { return _state; }

protected:
    std::shared_ptr<TaskState<T>> _state;
};

template <class T>
class TaskPromise final : public TaskPromiseBase<T> {
public:
    template <class U = T>
    void return_value(U&& value) {
        this->_state->TrySetResult(std::forward<U>(value));
    }
};

template <>
class TaskPromise<void> final : public TaskPromiseBase<void> {
public:
    void return_void() { _state->TrySetResult(); }
};

// What Task<T> and Task<void> share.
template <class T>
class TaskBase {
public:
    using ValueType = T;

    TaskBase() = default;
    explicit TaskBase(std::shared_ptr<TaskState<T>> state) : _state(std::move(state)) {}

    // False for a default-constructed task, which refers to nothing.
    bool IsValid() const { return _state != nullptr; }
    TaskStatus Status() const { return Checked().Status(); }
    // Finished in any way.
    bool IsCompleted() const { return Checked().IsCompleted(); }
    bool IsCompletedSuccessfully() const { return Status() == TaskStatus::RanToCompletion; }
    bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
    bool IsCanceled() const { return Status() == TaskStatus::Canceled; }
    // The aggregate error of a failed task, null otherwise. Reading it counts
    // as observing the error.
    std::shared_ptr<const AggregateException> Exception() const { return Checked().Error(); }

    TaskAwaiter<T> operator co_await() const { return TaskAwaiter<T>(_state); }

    const std::shared_ptr<TaskState<T>>& State() const { return _state; }

protected:
    TaskState<T>& Checked() const {
        if (!_state)
            throw InvalidOperationException("The task is empty.");
        return *_state;
    }

    std::shared_ptr<TaskState<T>> _state;
};

}  // namespace Detail

// A unit of asynchronous work that finishes once: with a result, with an
// AggregateException, or cancelled. Task coroutines are eager; every wait
// inside them resumes on the main loop. Copies refer to the same task.
//
// g++ 12 miscompiles two things inside a co_await expression: a braced list
// does not compile, and an aggregate or a capturing lambda built there is
// destroyed twice. Bind such values to a local first:
//     auto ready = [this] { return _loaded; };
//     co_await WaitUntil(ready, ct);
template <class T>
class [[nodiscard]] Task : public Detail::TaskBase<T> {
public:
    using promise_type = Detail::TaskPromise<T>;
    using Detail::TaskBase<T>::TaskBase;

    // The result; raises AggregateException when the task failed or was
    // cancelled and InvalidOperationException when it has not finished.
    T Result() const { return this->Checked().GetResult(); }

    static Task FromResult(T value) {
        auto state = std::make_shared<Detail::TaskState<T>>();
        state->TrySetResult(std::move(value));
        return Task(std::move(state));
    }
    static Task FromException(std::exception_ptr error) {
        auto state = std::make_shared<Detail::TaskState<T>>();
        state->TrySetFaulted({std::move(error)});
        return Task(std::move(state));
    }
    static Task FromCanceled() {
        auto state = std::make_shared<Detail::TaskState<T>>();
        state->TrySetCanceled();
        return Task(std::move(state));
    }
};

template <>
class [[nodiscard]] Task<void> : public Detail::TaskBase<void> {
public:
    using promise_type = Detail::TaskPromise<void>;
    using Detail::TaskBase<void>::TaskBase;

    // Raises AggregateException when the task failed or was cancelled and
    // InvalidOperationException when it has not finished.
    void Result() const { Checked().GetResult(); }

    static Task CompletedTask() {
        auto state = std::make_shared<Detail::TaskState<void>>();
        state->TrySetResult();
        return Task(std::move(state));
    }
    static Task FromException(std::exception_ptr error) {
        auto state = std::make_shared<Detail::TaskState<void>>();
        state->TrySetFaulted({std::move(error)});
        return Task(std::move(state));
    }
    static Task FromCanceled() {
        auto state = std::make_shared<Detail::TaskState<void>>();
        state->TrySetCanceled();
        return Task(std::move(state));
    }
};

template <class T>
Task<T> Detail::TaskPromiseBase<T>::get_return_object() {
    return Task<T>(_state);
}

// A finished task holding `value`.
template <class T>
Task<std::decay_t<T>> FromResult(T&& value) {
    return Task<std::decay_t<T>>::FromResult(std::forward<T>(value));
}
// A finished plain task.
inline Task<> CompletedTask() {
    return Task<>::CompletedTask();
}
// A failed task holding `error`.
template <class T = void, class E>
Task<T> FromException(E error) {
    if constexpr (std::is_same_v<std::decay_t<E>, std::exception_ptr>) {
        return Task<T>::FromException(std::move(error));
    } else {
        return Task<T>::FromException(std::make_exception_ptr(std::move(error)));
    }
}
// A cancelled task.
template <class T = void>
Task<T> FromCanceled() {
    return Task<T>::FromCanceled();
}

}  // namespace Tarn::Shared
