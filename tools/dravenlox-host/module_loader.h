// Loads a module file at run time and finds its sixteen exports, as the host
// does. Used by the host stand-in and by the end-to-end tests.
#pragma once

#include <cstdint>
#include <string>

#include "host/host_records.h"

namespace dravenlox::host {

struct ModuleApi {
    void (*Dispose)() = nullptr;
    void (*DoorClose)() = nullptr;
    void (*DoorOpen)() = nullptr;
    HandleOutput (*Elapse)(const VehicleState&, std::int32_t*, std::int32_t*) = nullptr;
    std::int32_t (*GetPluginVersion)() = nullptr;
    void (*HornBlow)() = nullptr;
    void (*Initialize)() = nullptr;
    void (*KeyDown)(std::int32_t) = nullptr;
    void (*KeyUp)() = nullptr;
    void (*Load)() = nullptr;
    void (*SetBeaconData)() = nullptr;
    void (*SetBrake)(std::int32_t) = nullptr;
    void (*SetPower)(std::int32_t) = nullptr;
    void (*SetReverser)(std::int32_t) = nullptr;
    void (*SetSignal)() = nullptr;
    void (*SetVehicleSpec)(const VehicleSpec&) = nullptr;
};

struct LoadedModule {
    void* handle = nullptr;
    ModuleApi api;
};

// Loads `path` (UTF-8) and resolves every export. On failure nothing stays loaded
// and `error` names the file and what is wrong with it (the missing export,
// or the loader's own words).
bool LoadModule(const std::string& path, LoadedModule& module, std::string& error);
void UnloadModule(LoadedModule& module);

} // namespace dravenlox::host
