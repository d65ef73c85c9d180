#pragma once

#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/tasks/Task.h"

namespace Tarn::Shared {

// A task finished by hand. It finishes once: every later attempt to finish
// it has no effect (the Try forms say whether they took effect). Waiting
// coroutines resume at once, inside the call that finishes it. Copies are the
// same source; when the last copy goes away with the task unfinished, the
// task can never finish and whatever waits for it is destroyed unresumed.
template <class T = void>
class TaskCompletionSource {
public:
    TaskCompletionSource() : _link(std::make_shared<Link>()) {}

    ::Tarn::Shared::Task<T> GetTask() const { return ::Tarn::Shared::Task<T>(_link->State); }

    template <class U = T>
    requires(!std::is_void_v<T>) bool TrySetResult(U&& value) {
        return Finish(_link->State->TrySetResult(std::forward<U>(value)));
    }
    bool TrySetResult() requires std::is_void_v<T> { return Finish(_link->State->TrySetResult()); }
    bool TrySetException(std::exception_ptr error) {
        return Finish(_link->State->TrySetFaulted({std::move(error)}));
    }
    bool TrySetException(std::vector<std::exception_ptr> errors) {
        return Finish(_link->State->TrySetFaulted(std::move(errors)));
    }
    bool TrySetCanceled() { return Finish(_link->State->TrySetCanceled()); }

    template <class U = T>
    requires(!std::is_void_v<T>) void SetResult(U&& value) { TrySetResult(std::forward<U>(value)); }
    void SetResult() requires std::is_void_v<T> { TrySetResult(); }
    void SetException(std::exception_ptr error) { TrySetException(std::move(error)); }
    void SetException(std::vector<std::exception_ptr> errors) {
        TrySetException(std::move(errors));
    }
    void SetCanceled() { TrySetCanceled(); }

private:
    struct Link {
        Link() : State(std::make_shared<Detail::TaskState<T>>()) { State->AddProducer(); }
        ~Link() { State->ReleaseProducer(); }
        Link(const Link&) = delete;
        Link& operator=(const Link&) = delete;
        std::shared_ptr<Detail::TaskState<T>> State;
    };

    bool Finish(bool finished) {
        if (finished) {
            // Keep the state alive even if a resumed coroutine drops the last
            // copy of this source.
            auto state = _link->State;
            state->ResumeContinuations();
        }
        return finished;
    }

    std::shared_ptr<Link> _link;
};

}  // namespace Tarn::Shared
