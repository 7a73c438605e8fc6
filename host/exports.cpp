// Each export is a thin door into the key switch or the settings load.
// Nothing here may throw: an exception must never reach the host.
#include "host/exports.h"

#include "host/module_state.h"

using namespace dravenlox;

namespace {
// The host's calls that the key switch has no use for share this body.
void Ignored() noexcept {}
} // namespace

void Dispose() {
    Ignored();
}
void DoorClose() {
    Ignored();
}
void DoorOpen() {
    Ignored();
}
void HornBlow() {
    Ignored();
}
// A turn happens on the press alone.
void KeyUp() {
    Ignored();
}
void Load() {
    Ignored();
}
void SetBeaconData() {
    Ignored();
}
void SetSignal() {
    Ignored();
}

std::int32_t GetPluginVersion() {
    return kPluginVersion;
}

void SetVehicleSpec(const VehicleSpec& vehicle) {
    dravenlox::SetVehicleSpec(Module().runtime, vehicle);
}

void Initialize() {
    ModuleState& m = Module();
    const bool found = LoadSettings(m.settings_path.text, m.settings);
    ResetRuntime(m.runtime);
    ReportSettingsLoad(found);
}

void SetPower(std::int32_t power) {
    Module().runtime.DriverPower = power;
}
void SetBrake(std::int32_t brake) {
    Module().runtime.DriverBrake = brake;
}
void SetReverser(std::int32_t reverser) {
    Module().runtime.DriverReverser = reverser;
}

void KeyDown(std::int32_t key) {
    ModuleState& m = Module();
    dravenlox::KeyDown(m.settings, m.runtime, key);
}

HandleOutput Elapse(const VehicleState& /*state*/, std::int32_t* panel, std::int32_t* sound) {
    ModuleState& m = Module();
    return dravenlox::Elapse(m.settings, m.runtime, panel, sound);
}
