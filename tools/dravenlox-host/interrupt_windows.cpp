// Ctrl+C, Ctrl+Break, a closing console window or session: a console
// control handler asks the run to end.
#include <atomic>
#include <windows.h>

#include "interrupt.h"

namespace dravenlox::tool {
namespace {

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

} // namespace

void CatchInterrupts() {
    g_tidied = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

bool Interrupted() {
    return g_stop;
}

int ExitAfterInterrupt(int status) {
    if (g_tidied != nullptr) {
        SetEvent(g_tidied);
    }
    // What a program stopped by Ctrl+C ends with.
    return g_stop ? static_cast<int>(0xC000013AU) : status;
}

} // namespace dravenlox::tool
