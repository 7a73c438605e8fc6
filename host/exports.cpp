// Each export is a thin door into the key switch or the settings load. All
// are noexcept: should anything below ever throw, the program ends here,
// at the boundary, rather than unwinding into the host.
#include "host/exports.h"

#include "host/module_state.h"

using namespace dravenlox;

// The host's calls that the key switch has no use for.
void Dispose() noexcept {}
void DoorClose() noexcept {}
void DoorOpen() noexcept {}
void HornBlow() noexcept {}
void KeyUp() noexcept {} // a turn happens on the press alone
void Load() noexcept {}
void SetBeaconData() noexcept {}
void SetSignal() noexcept {}

std::int32_t GetPluginVersion() noexcept {
    return kPluginVersion;
}

void SetVehicleSpec(const VehicleSpec& vehicle) noexcept {
    dravenlox::SetVehicleSpec(Module().runtime, vehicle);
}

void Initialize() noexcept {
    ModuleState& m = Module();
    ReportSettingsLoad(StartRun(m.settings_path.text, m.settings, m.runtime));
}

void SetPower(std::int32_t power) noexcept {
    dravenlox::SetPower(Module().runtime, power);
}
void SetBrake(std::int32_t brake) noexcept {
    dravenlox::SetBrake(Module().runtime, brake);
}
void SetReverser(std::int32_t reverser) noexcept {
    dravenlox::SetReverser(Module().runtime, reverser);
}

void KeyDown(std::int32_t key) noexcept {
    ModuleState& m = Module();
    dravenlox::KeyDown(m.settings, m.runtime, key);
}

HandleOutput Elapse(const VehicleState& /*state*/, std::int32_t* panel,
                    std::int32_t* sound) noexcept {
    ModuleState& m = Module();
    return dravenlox::Elapse(m.settings, m.runtime, panel, sound);
}
