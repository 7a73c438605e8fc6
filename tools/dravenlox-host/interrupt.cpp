#include "interrupt.h"

#include <atomic>
#include <csignal>
#include <iostream>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace dravenlox::workbench {
namespace {

#ifdef _WIN32
std::atomic<bool> g_stop{false};
HANDLE g_tidied = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD event) {
    g_stop = true;
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        return TRUE; // the run ends at its next step; input ends at once
    }
    // The window is closing, or the session ending: the process ends when
    // this returns. Give the run the few seconds Windows allows to tidy up.
    if (g_tidied != nullptr) {
        WaitForSingleObject(g_tidied, 4000);
    }
    return TRUE;
}
#else
volatile std::sig_atomic_t g_signal = 0;

extern "C" void OnSignal(int signal) {
    g_signal = signal;
}
#endif

} // namespace

void CatchInterrupts() {
#ifdef _WIN32
    g_tidied = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
#else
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
#endif
}

bool Interrupted() {
#ifdef _WIN32
    return g_stop;
#else
    return g_signal != 0;
#endif
}

int ExitAfterInterrupt(int status) {
#ifdef _WIN32
    if (g_tidied != nullptr) {
        SetEvent(g_tidied);
    }
    // What a program stopped by Ctrl+C ends with.
    return g_stop ? static_cast<int>(0xC000013AU) : status;
#else
    if (const int signal = g_signal; signal != 0) {
        // Die of it, so that a shell or script sees the stop for what it is;
        // what was printed goes out first.
        std::cout.flush();
        std::cerr.flush();
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    return status;
#endif
}

} // namespace dravenlox::workbench
