// Loading a module file with the dynamic loader, as a host on a system
// without Windows would.
#include <climits>
#include <cstdlib>
#include <dlfcn.h>

#include "module_file.h"
#include "settings/settings.h"

namespace dravenlox::loader {

using workbench::Message;
using workbench::Msg;

void LocateModule(void* handle, std::string& file, std::string& settings_file) {
    // The module takes its own name from the dynamic loader, made absolute.
    Dl_info info{};
    void* symbol = dlsym(handle, "Initialize");
    if (symbol == nullptr || dladdr(symbol, &info) == 0 || info.dli_fname == nullptr) {
        return;
    }
    char resolved[PATH_MAX];
    file = realpath(info.dli_fname, resolved) != nullptr ? resolved : info.dli_fname;
    PathChar settings[kPathCapacity];
    if (PathBeside(file.c_str(), kSettingsFileName, settings, kPathCapacity)) {
        settings_file = settings;
    }
}

void* OpenModule(const std::string& path, Message& why) {
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) {
        const char* e = dlerror();
        // The loader's own words, which name the file.
        why = Msg("{path}: cannot be loaded: {reason}",
                  {{"path", path}, {"reason", e != nullptr ? e : "?"}});
    }
    return h;
}

void* ExportOf(void* handle, const char* name) {
    return dlsym(handle, name);
}

void CloseModule(void* handle) {
    dlclose(handle);
}

} // namespace dravenlox::loader
