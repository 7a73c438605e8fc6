// Loading a module file with the dynamic loader, as a host on a system
// without Windows would.
#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <string_view>

#include "files.h"
#include "module_file.h"
#include "module_loader.h"
#include "settings/settings.h"

namespace dravenlox::loader {

using workbench::Message;
using workbench::Msg;
using workbench::Verbatim;

const char* const kModuleMagic = "\x7F"
                                 "ELF";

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

namespace {

// Why the dynamic loader refused `path`, in the catalogue's words where
// the reason is one an author meets; else the loader's own, without the
// file's name, which the message gives once.
Message WhyNotLoaded(const std::string& path, std::string said) {
    if (std::ifstream in(path, std::ios::binary); !in) {
        return workbench::ReasonMessage(workbench::LastReadOutcome());
    }
    if (!StartsAsModule(path) || said.find("wrong ELF class") != std::string::npos ||
        said.find("file too short") != std::string::npos ||
        said.find("invalid ELF header") != std::string::npos) {
        return Msg("it is no module for this system, or it is damaged");
    }
    const std::size_t missing = said.find(": cannot open shared object file");
    if (missing != std::string::npos) {
        const std::string library = said.substr(0, missing);
        if (library != path) {
            return Msg("a library it needs is missing: {library}", {{"library", library}});
        }
    }
    if (said.starts_with(path + ": ")) {
        said.erase(0, path.size() + 2);
    }
    return Verbatim(said);
}

} // namespace

void* OpenModule(const std::string& path, Message& why) {
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) {
        const char* e = dlerror();
        why = With(Msg("{path}: cannot be loaded: {reason}", {{"path", path}}), "reason",
                   WhyNotLoaded(path, e != nullptr ? e : ""));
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
