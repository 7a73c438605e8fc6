// The module entry: the settings path is built once, when the module is
// attached to the host's process. It reports success for every notification.
#include "host/module_state.h"

#ifdef _WIN32
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) {
        dravenlox::AttachModule(instance);
    } else if (reason == DLL_PROCESS_DETACH) {
        dravenlox::DetachModule();
    }
    return TRUE;
}
#else
namespace {
// The dynamic loader constructs this when the library is loaded: the
// counterpart of attach. At unload the records' own destructors release the
// tables, so there is nothing for a detach to do.
struct ModuleEntry {
    ModuleEntry() noexcept { dravenlox::AttachModule(nullptr); }
};
const ModuleEntry g_entry;
} // namespace
#endif
