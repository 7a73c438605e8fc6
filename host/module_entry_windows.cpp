// The module entry: the settings path is built once, when the module is
// attached to the host's process. It reports success for every notification.
#include <windows.h>

#include "host/module_state.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) {
        dravenlox::AttachModule(instance);
    } else if (reason == DLL_PROCESS_DETACH) {
        dravenlox::DetachModule();
    }
    return TRUE;
}
