#include "module_loader.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace dravenlox::host {
namespace {

#ifdef _WIN32
void* Open(const std::string& path, std::string& why) {
    // No error dialog for a file that is no module: say it and go on.
    // The path is UTF-8; the wide form finds a folder named in any script.
    const int length = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
    std::wstring wide(length > 0 ? static_cast<std::size_t>(length) : 1U, L'\0');
    if (length > 0) {
        MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), length);
    }
    const UINT old = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE h = LoadLibraryW(wide.c_str());
    const DWORD code = GetLastError();
    SetErrorMode(old);
    if (h == nullptr) {
        why = "cannot be loaded (Windows error " + std::to_string(code) + ")";
    }
    return reinterpret_cast<void*>(h);
}
void* Symbol(void* handle, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}
void Close(void* handle) {
    FreeLibrary(static_cast<HMODULE>(handle));
}
#else
void* Open(const std::string& path, std::string& why) {
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) {
        const char* e = dlerror();
        why = std::string("cannot be loaded: ") + (e != nullptr ? e : "unknown reason");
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

bool LoadModule(const std::string& path, LoadedModule& module, std::string& error) {
    module = LoadedModule{};
    std::string why;
    void* h = Open(path, why);
    if (h == nullptr) {
        error = path + ": " + why;
        return false;
    }
    ModuleApi& a = module.api;
    std::string missing;
    bool ok = true;
    ok &= Resolve(h, "Dispose", a.Dispose, missing);
    ok &= Resolve(h, "DoorClose", a.DoorClose, missing);
    ok &= Resolve(h, "DoorOpen", a.DoorOpen, missing);
    ok &= Resolve(h, "Elapse", a.Elapse, missing);
    ok &= Resolve(h, "GetPluginVersion", a.GetPluginVersion, missing);
    ok &= Resolve(h, "HornBlow", a.HornBlow, missing);
    ok &= Resolve(h, "Initialize", a.Initialize, missing);
    ok &= Resolve(h, "KeyDown", a.KeyDown, missing);
    ok &= Resolve(h, "KeyUp", a.KeyUp, missing);
    ok &= Resolve(h, "Load", a.Load, missing);
    ok &= Resolve(h, "SetBeaconData", a.SetBeaconData, missing);
    ok &= Resolve(h, "SetBrake", a.SetBrake, missing);
    ok &= Resolve(h, "SetPower", a.SetPower, missing);
    ok &= Resolve(h, "SetReverser", a.SetReverser, missing);
    ok &= Resolve(h, "SetSignal", a.SetSignal, missing);
    ok &= Resolve(h, "SetVehicleSpec", a.SetVehicleSpec, missing);
    if (!ok) {
        Close(h);
        module = LoadedModule{};
        error = path + ": missing export" + (missing.find(',') != std::string::npos ? "s " : " ") +
                missing;
        return false;
    }
    module.handle = h;
    return true;
}

void UnloadModule(LoadedModule& module) {
    if (module.handle != nullptr) {
        Close(module.handle);
    }
    module = LoadedModule{};
}

} // namespace dravenlox::host
