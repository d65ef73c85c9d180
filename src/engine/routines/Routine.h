#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/routines/WaitInstruction.h"

namespace Engine {

// A step-wise routine: a C++20 generator coroutine that yields wait
// instructions (see WaitInstruction.h). Write one as a function returning
// Routine and start it with Component::StartRoutine; the engine advances it
// once per frame, after Update.
//
//   Routine Release() {
//       co_yield WaitForSeconds{0.35f};
//       _car->SetControllable(true);
//   }
//
// A Routine owns its coroutine frame; destroying it (stopping) destroys the
// frame and whatever the frame holds.
class Routine {
public:
    struct promise_type {
        WaitInstruction Wait;
        std::unique_ptr<Routine> Nested;  // a yielded routine to finish first
        std::exception_ptr Error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(std::nullptr_t) {
            Wait = NextFrame{};
            return {};
        }
        template <class W>
        std::suspend_always yield_value(
            W wait) requires std::is_constructible_v<WaitInstruction, W> {
            Wait = std::move(wait);
            return {};
        }
        std::suspend_always yield_value(Routine nested) {
            Wait = NextFrame{};
            Nested = std::make_unique<Routine>(std::move(nested));
            return {};
        }
        void return_void() {}
        void unhandled_exception() { Error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Destroy();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    bool Valid() const { return static_cast<bool>(_handle); }
    // Runs the next step, ignoring what it waits for (for driving a routine
    // as a task: one step per resumption). False once the routine has ended;
    // an error thrown by the routine is rethrown here.
    bool MoveNext() {
        if (Done())
            return false;
        auto& promise = _handle.promise();
        if (promise.Nested) {
            // A yielded routine steps first; its end lets this one go on.
            if (promise.Nested->MoveNext())
                return true;
            promise.Nested.reset();
        }
        _handle.resume();
        if (auto error = promise.Error) {
            promise.Error = nullptr;
            std::rethrow_exception(error);
        }
        return !_handle.done();
    }
    // The current wait instruction (after a step).
    const WaitInstruction& Current() const { return _handle.promise().Wait; }
    bool Done() const { return !_handle || _handle.done(); }
    Handle Coroutine() const { return _handle; }

private:
    explicit Routine(Handle h) : _handle(h) {}
    void Destroy() {
        if (_handle) {
            _handle.destroy();
            _handle = {};
        }
    }
    Handle _handle;
};

// Identifies a started routine (for StopRoutine). Zero is "none".
struct RoutineHandle {
    std::uint64_t Id = 0;
    explicit operator bool() const { return Id != 0; }
    friend bool operator==(RoutineHandle a, RoutineHandle b) { return a.Id == b.Id; }
};

}  // namespace Engine
