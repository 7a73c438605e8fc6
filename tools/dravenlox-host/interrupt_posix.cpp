// SIGINT, SIGTERM and SIGHUP ask the run to end.
#include <csignal>
#include <iostream>
#include <unistd.h>

#include "interrupt.h"

namespace dravenlox::tool {
namespace {

volatile std::sig_atomic_t g_signal = 0;

extern "C" void OnSignal(int signal) {
    g_signal = signal;
}

} // namespace

void CatchInterrupts() {
    // No SA_RESTART: a read of typed input is broken off, and the prompt
    // ends as at the end of input.
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // A stop the caller chose to ignore (nohup, a job in the
        // background) stays ignored.
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) {
            sigaction(signal, &action, nullptr);
        }
    }
}

bool Interrupted() {
    return g_signal != 0;
}

int ExitAfterInterrupt(int status) {
    if (const int signal = g_signal; signal != 0) {
        // Die of it, so that a shell or script sees the stop for what it is;
        // what was printed goes out first.
        std::cout.flush();
        std::cerr.flush();
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    return status;
}

} // namespace dravenlox::tool
