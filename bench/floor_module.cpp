// A module with the host's sixteen exports and nothing in them: the cost of
// the call itself, the floor the real exports are measured against.
#include "host/exports.h"

void Dispose() {}
void DoorClose() {}
void DoorOpen() {}
dravenlox::HandleOutput Elapse(const dravenlox::VehicleState&, std::int32_t*, std::int32_t*) {
    return {};
}
std::int32_t GetPluginVersion() {
    return 0;
}
void HornBlow() {}
void Initialize() {}
void KeyDown(std::int32_t) {}
void KeyUp() {}
void Load() {}
void SetBeaconData() {}
void SetBrake(std::int32_t) {}
void SetPower(std::int32_t) {}
void SetReverser(std::int32_t) {}
void SetSignal() {}
void SetVehicleSpec(const dravenlox::VehicleSpec&) {}
