// A module that behaves otherwise than this version, as an older version or
// another build might: like it in all but one rule, its key turns whatever
// the driver's handles. It reads no settings file (every setting its default) and
// says nothing at Initialize. For the stand-in's check of a loaded module
// against its reference key switch.
#include "host/exports.h"
#include "settings/settings.h"

using namespace dravenlox;

namespace {
PluginSettings g_settings;
PluginRuntime g_runtime;
} // namespace

void Dispose() noexcept {}
void DoorClose() noexcept {}
void DoorOpen() noexcept {}
void HornBlow() noexcept {}
void KeyUp() noexcept {}
void Load() noexcept {}
void SetBeaconData() noexcept {}
void SetSignal() noexcept {}
std::int32_t GetPluginVersion() noexcept {
    return kPluginVersion;
}
void SetVehicleSpec(const VehicleSpec& vehicle) noexcept {
    dravenlox::SetVehicleSpec(g_runtime, vehicle);
}
void Initialize() noexcept {
    StartRun(nullptr, g_settings, g_runtime);
}
void SetPower(std::int32_t power) noexcept {
    dravenlox::SetPower(g_runtime, power);
}
void SetBrake(std::int32_t brake) noexcept {
    dravenlox::SetBrake(g_runtime, brake);
}
void SetReverser(std::int32_t reverser) noexcept {
    dravenlox::SetReverser(g_runtime, reverser);
}
void KeyDown(std::int32_t key) noexcept {
    const PluginRuntime handles = g_runtime;
    g_runtime.DriverReverser = 0;
    g_runtime.DriverBrake = g_runtime.EmergencyBrake;
    dravenlox::KeyDown(g_settings, g_runtime, key);
    g_runtime.DriverReverser = handles.DriverReverser;
    g_runtime.DriverBrake = handles.DriverBrake;
}
HandleOutput Elapse(const VehicleState& /*state*/, std::int32_t* panel,
                    std::int32_t* sound) noexcept {
    return dravenlox::Elapse(g_settings, g_runtime, panel, sound);
}
