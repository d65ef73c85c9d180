#include "foundation/tasks/MainLoopScheduler.h"

#include <utility>

#include "foundation/errors/Exceptions.h"

namespace Tarn::Shared {
namespace {

MainLoopScheduler*& Installed() {
    static MainLoopScheduler* installed = nullptr;
    return installed;
}

MainLoopScheduler& Default() {
    // Never destroyed: work still queued at process exit stays reachable
    // instead of running destructors after the logging statics are gone.
    static MainLoopScheduler* scheduler = new MainLoopScheduler();
    return *scheduler;
}

}  // namespace

MainLoopScheduler::~MainLoopScheduler() {
    // Destroying a frame may release others (their awaiters), and their
    // destructors may queue nothing new, but loop until quiet to be sure.
    while (!_queue.empty() || !_running.empty()) {
        auto frames = std::move(_queue);
        _queue.clear();
        for (auto handle : _running) {
            if (handle)
                handle.destroy();
        }
        _running.clear();
        for (auto handle : frames)
            handle.destroy();
    }
}

MainLoopScheduler& MainLoopScheduler::Current() {
    auto* installed = Installed();
    return installed ? *installed : Default();
}

MainLoopScheduler* MainLoopScheduler::SetCurrent(MainLoopScheduler* scheduler) {
    return std::exchange(Installed(), scheduler);
}

void MainLoopScheduler::Schedule(std::coroutine_handle<> handle) {
    _queue.push_back(handle);
}

std::size_t MainLoopScheduler::RunPass() {
    if (_inPass)
        throw InvalidOperationException("A scheduler pass is already running.");
    struct PassGuard {
        bool& flag;
        ~PassGuard() { flag = false; }
    } guard{_inPass};
    _inPass = true;
    ++_passes;
    _running = std::move(_queue);
    _queue.clear();
    std::size_t resumed = 0;
    for (std::size_t i = 0; i < _running.size(); ++i) {
        // Cleared before resuming: once resumed the frame is no longer ours.
        auto handle = std::exchange(_running[i], nullptr);
        handle.resume();
        ++resumed;
    }
    _running.clear();
    return resumed;
}

bool MainLoopScheduler::RunUntil(const std::function<bool()>& condition, std::size_t maxPasses) {
    for (std::size_t pass = 0; pass < maxPasses; ++pass) {
        if (condition())
            return true;
        RunPass();
    }
    return condition();
}

}  // namespace Tarn::Shared
