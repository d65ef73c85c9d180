#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>

namespace TestSupport {

// Something (a lock, an open transaction) taken and held by another process:
// `take` runs in a forked child, which keeps what it took until Release()
// (it exits), Kill() (SIGKILL: the child cleans up nothing) or the end of the
// object, and also exits should the test process die. The constructor
// returns once `take` has run; Taken() says whether it succeeded.
//
// Fork before the test opens what the child will hold, so that the child
// inherits nothing of it.
class HeldByChild {
public:
    explicit HeldByChild(const std::function<bool()>& take) {
        int ready[2];
        int release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) {
            throw std::runtime_error("pipe failed");
        }
        _pid = ::fork();
        if (_pid < 0) {
            throw std::runtime_error("fork failed");
        }
        if (_pid == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            const char taken = take() ? '1' : '0';
            (void)!::write(ready[1], &taken, 1);
            char ignored;
            (void)!::read(release[0], &ignored, 1);  // returns when the pipe is closed
            ::_exit(0);                               // no test-runner or sanitizer exit work
        }
        ::close(ready[1]);
        ::close(release[0]);
        _release = release[1];
        char taken = '0';
        _taken = ::read(ready[0], &taken, 1) == 1 && taken == '1';
        ::close(ready[0]);
    }
    ~HeldByChild() { Release(); }
    HeldByChild(const HeldByChild&) = delete;
    HeldByChild& operator=(const HeldByChild&) = delete;

    bool Taken() const { return _taken; }

    // The child lets go and exits; returns once it has.
    void Release() {
        if (_pid <= 0) {
            return;
        }
        Reap();  // closing the pipe is the child's sign to go
    }

    // The child dies at once, as a killed game would.
    void Kill() {
        if (_pid <= 0) {
            return;
        }
        ::kill(_pid, SIGKILL);
        Reap();
    }

private:
    void Reap() {
        ::close(_release);
        int status = 0;
        ::waitpid(_pid, &status, 0);
        _pid = -1;
    }

    pid_t _pid = -1;
    int _release = -1;
    bool _taken = false;
};

}  // namespace TestSupport
