#pragma once

#include <coroutine>
#include <cstddef>
#include <functional>
#include <vector>

namespace Tarn::Shared {

// Resumes suspended task work on the main loop. The engine runs one pass per
// frame; tests run passes by hand. Work that is scheduled while a pass runs
// (including work that yields again) waits for the next pass.
//
// The scheduler owns the frames queued in it: destroying the scheduler
// destroys every frame still waiting, which in turn releases whatever those
// frames hold (an abandoned task never resumes and never leaks).
class MainLoopScheduler {
public:
    MainLoopScheduler() = default;
    ~MainLoopScheduler();
    MainLoopScheduler(const MainLoopScheduler&) = delete;
    MainLoopScheduler& operator=(const MainLoopScheduler&) = delete;

    // The scheduler that Yield() and every polling wait use.
    static MainLoopScheduler& Current();
    // Installs a scheduler (nullptr restores the process-wide default) and
    // returns the previously installed one (nullptr for the default).
    static MainLoopScheduler* SetCurrent(MainLoopScheduler* scheduler);

    // Queues a suspended coroutine for the next pass.
    void Schedule(std::coroutine_handle<> handle);

    // Resumes everything queued before the pass began, in queue order.
    // Returns how many coroutines were resumed. Not re-entrant.
    std::size_t RunPass();

    // Runs passes until `condition` holds (tested before each pass) or
    // `maxPasses` passes have run; returns whether the condition holds.
    bool RunUntil(const std::function<bool()>& condition, std::size_t maxPasses);

    // Coroutines waiting for the next pass.
    std::size_t PendingCount() const { return _queue.size(); }
    // Passes run so far.
    std::size_t PassCount() const { return _passes; }

private:
    std::vector<std::coroutine_handle<>> _queue;
    std::vector<std::coroutine_handle<>> _running;
    std::size_t _passes = 0;
    bool _inPass = false;
};

// Installs a fresh scheduler for the life of a scope (tests). Frames still
// queued in it are destroyed when the scope ends.
class ScopedMainLoopScheduler {
public:
    ScopedMainLoopScheduler() : _previous(MainLoopScheduler::SetCurrent(&_scheduler)) {}
    ~ScopedMainLoopScheduler() { MainLoopScheduler::SetCurrent(_previous); }
    ScopedMainLoopScheduler(const ScopedMainLoopScheduler&) = delete;
    ScopedMainLoopScheduler& operator=(const ScopedMainLoopScheduler&) = delete;

    MainLoopScheduler& Scheduler() { return _scheduler; }
    std::size_t RunPass() { return _scheduler.RunPass(); }
    bool RunUntil(const std::function<bool()>& condition, std::size_t maxPasses) {
        return _scheduler.RunUntil(condition, maxPasses);
    }

private:
    MainLoopScheduler _scheduler;
    MainLoopScheduler* _previous;
};

// Awaitable that suspends the current task and resumes it on the next pass
// of the current scheduler.
struct YieldAwaitable {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const {
        MainLoopScheduler::Current().Schedule(handle);
    }
    void await_resume() const noexcept {}
};

// co_await Yield(): give the main loop back and continue on a later pass.
inline YieldAwaitable Yield() {
    return {};
}

}  // namespace Tarn::Shared
