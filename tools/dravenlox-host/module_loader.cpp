#include "module_loader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string_view>

#include "files.h"
#include "settings/settings.h"
#include "windows_text.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <climits>
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace dravenlox::workbench {
namespace {

#ifdef _WIN32
// Where the module finds its settings: what it asks of the system about
// itself, and the settings load's own rule for the file beside it.
void Locate(void* handle, LoadedModule& module) {
    std::wstring name(32768, L'\0');
    const DWORD n = GetModuleFileNameW(static_cast<HMODULE>(handle), name.data(),
                                       static_cast<DWORD>(name.size()));
    name.resize(n < name.size() ? n : 0);
    module.file = NarrowFrom(name);
    PathChar settings[kPathCapacity];
    if (!name.empty() && name.size() < kPathCapacity &&
        PathBeside(name.c_str(), kSettingsFileName, settings, kPathCapacity)) {
        module.settings_file = NarrowFrom(settings);
    }
}

void* Open(const std::string& path, Message& why) {
    // No error dialog for a file that is no module: say it and go on.
    // The path is UTF-8; the wide form finds a folder named in any script.
    const std::wstring wide = WideFrom(path);
    const UINT old = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE h = LoadLibraryW(wide.c_str());
    const DWORD code = GetLastError();
    SetErrorMode(old);
    if (h == nullptr) {
        const std::initializer_list<std::pair<const char*, std::string>> what = {
            {"path", path}, {"code", std::to_string(code)}};
        switch (code) {
        case ERROR_BAD_EXE_FORMAT:
            // A 32-bit build, or no module at all, under a module's name.
            why = Msg("{path}: cannot be loaded: it is no 64-bit Windows module (Windows error "
                      "{code})",
                      what);
            break;
        case ERROR_MOD_NOT_FOUND:
            // The file is there (asked before): a DLL it needs is not.
            why = Msg("{path}: cannot be loaded: a DLL it needs is missing (Windows error {code})",
                      what);
            break;
        default:
            // Denied, held by another program, too long: in the tool's own
            // words; anything else by the system's number.
            if (const SystemRefusal refusal =
                    RefusalOf(std::error_code(static_cast<int>(code), std::system_category()));
                refusal.kind != Refusal::Other && refusal.kind != Refusal::None) {
                why = With(Msg("{path}: cannot be loaded: {reason}", {{"path", path}}), "reason",
                           RefusalMessage(refusal));
            } else {
                why = Msg("{path}: cannot be loaded (Windows error {code})", what);
            }
        }
    }
    return reinterpret_cast<void*>(h);
}
void* Symbol(void* handle, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}
void Close(void* handle) {
    FreeLibrary(static_cast<HMODULE>(handle));
}

// OutputDebugString raises one of these exceptions, with the text's length
#else
void Locate(void* handle, LoadedModule& module) {
    // The module takes its own name from the dynamic loader, made absolute.
    Dl_info info{};
    void* symbol = dlsym(handle, "Initialize");
    if (symbol == nullptr || dladdr(symbol, &info) == 0 || info.dli_fname == nullptr) {
        return;
    }
    char resolved[PATH_MAX];
    module.file = realpath(info.dli_fname, resolved) != nullptr ? resolved : info.dli_fname;
    PathChar settings[kPathCapacity];
    if (PathBeside(module.file.c_str(), kSettingsFileName, settings, kPathCapacity)) {
        module.settings_file = settings;
    }
}

void* Open(const std::string& path, Message& why) {
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) {
        const char* e = dlerror();
        // The loader's own words, which name the file.
        why = Msg("{path}: cannot be loaded: {reason}",
                  {{"path", path}, {"reason", e != nullptr ? e : "?"}});
    }
    return h;
}
void* Symbol(void* handle, const char* name) {
    return dlsym(handle, name);
}
void Close(void* handle) {
    dlclose(handle);
}
#endif

template <typename F> bool Resolve(void* handle, const char* name, F& slot, std::string& missing) {
    void* p = Symbol(handle, name);
    if (p == nullptr) {
        if (!missing.empty()) {
            missing += ", ";
        }
        missing += name;
        return false;
    }
    slot = reinterpret_cast<F>(p);
    return true;
}

} // namespace

std::optional<Message> ModuleFileProblem(const std::string& path) {
    // The loader's own words for these are no help: say them plainly.
    switch (KindOf(PathFromUtf8(path))) {
    case FileKind::Missing:
        return Msg("{path}: there is no such file", {{"path", path}});
    case FileKind::Folder:
        return Msg("{path}: it is a folder; name the module file in it", {{"path", path}});
    case FileKind::NotPlain:
    case FileKind::Plain:
    case FileKind::Unknown:
        break;
    }
    return std::nullopt;
}

bool LoadModule(const std::string& path, LoadedModule& module, Message& error) {
    module = LoadedModule{};
    if (auto problem = ModuleFileProblem(path)) {
        error = std::move(*problem);
        return false;
    }
    void* h = Open(path, error);
    if (h == nullptr) {
        return false;
    }
    ModuleApi& a = module.api;
    std::string missing;
    bool ok = true;
#define DRAVENLOX_RESOLVE(name, result, parameters, arguments)                                     \
    ok &= Resolve(h, #name, a.name, missing);
    DRAVENLOX_EXPORTS(DRAVENLOX_RESOLVE)
#undef DRAVENLOX_RESOLVE
    if (!ok) {
        Close(h);
        module = LoadedModule{};
        error = missing.find(',') != std::string::npos
                    ? Msg("{path}: missing exports {names}", {{"path", path}, {"names", missing}})
                    : Msg("{path}: missing export {names}", {{"path", path}, {"names", missing}});
        return false;
    }
    module.handle = h;
    Locate(h, module);
    return true;
}

void UnloadModule(LoadedModule& module) {
    if (module.handle != nullptr) {
        Close(module.handle);
    }
    module = LoadedModule{};
}

} // namespace dravenlox::workbench
