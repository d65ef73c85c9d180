/*
 * Keeps the latest signal in one process-wide flag that the handler writes and Received() polls;
 * the constructor clears it before installing the handler, so a signal arriving right away is
 * kept.
 */
#include "game/QuitSignals.h"

namespace {

volatile sig_atomic_t received = 0;

extern "C" void NoteSignal(int signal) {
    received = signal;
}

}  // namespace

QuitSignals::QuitSignals() {
    received = 0;
    struct sigaction action = {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &action, &_previousInt);
    sigaction(SIGTERM, &action, &_previousTerm);
}

QuitSignals::~QuitSignals() {
    sigaction(SIGINT, &_previousInt, nullptr);
    sigaction(SIGTERM, &_previousTerm, nullptr);
}

int QuitSignals::Received() {
    return received;
}
