// A module that lacks one of the host's exports (SetVehicleSpec), for the
// loader's error path.
#include <cstdint>

#ifdef _WIN32
#define EXPORT extern "C" __declspec(dllexport)
#else
#define EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {
struct Handles {
    std::int32_t brake, power, reverser, extra;
};
} // namespace

EXPORT void Dispose() {}
EXPORT void DoorClose() {}
EXPORT void DoorOpen() {}
EXPORT Handles Elapse(const void*, std::int32_t*, std::int32_t*) {
    return {};
}
EXPORT std::int32_t GetPluginVersion() {
    return 0x20000;
}
EXPORT void HornBlow() {}
EXPORT void Initialize() {}
EXPORT void KeyDown(std::int32_t) {}
EXPORT void KeyUp() {}
EXPORT void Load() {}
EXPORT void SetBeaconData() {}
EXPORT void SetBrake(std::int32_t) {}
EXPORT void SetPower(std::int32_t) {}
EXPORT void SetReverser(std::int32_t) {}
EXPORT void SetSignal() {}
