#pragma once

#include <signal.h>

// Turns SIGINT and SIGTERM into a quit request. The handler only notes the
// signal (all a handler may safely do); the main loop reads Received() and
// asks the engine to quit, so the run ends as if the player had quit:
// settings saved, summary printed. A second signal ends the process at once
// (the default action comes back after the first).
class QuitSignals {
public:
    QuitSignals();   // installs the handler
    ~QuitSignals();  // restores what was there before
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // The signal received since the handler was installed, 0 while none.
    static int Received();
    // The exit status of a run a signal ended: 128 + the signal, as shells report it.
    static int ExitCode(int signal) { return 128 + signal; }

private:
    struct sigaction _previousInt = {}, _previousTerm = {};
};
