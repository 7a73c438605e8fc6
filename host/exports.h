// The sixteen functions the host calls, with C linkage and plain names.
#pragma once

#include <cstdint>

#include "host/host_records.h"

#if defined(_WIN32)
// The .def file gives the export directory its names and ordinals; marking
// the functions as well keeps link-time optimisation from dropping them,
// since it does not read the .def file.
#define DRAVENLOX_EXPORT extern "C" __declspec(dllexport)
#else
#define DRAVENLOX_EXPORT extern "C" __attribute__((visibility("default")))
#endif

DRAVENLOX_EXPORT void Dispose();
DRAVENLOX_EXPORT void DoorClose();
DRAVENLOX_EXPORT void DoorOpen();
DRAVENLOX_EXPORT dravenlox::HandleOutput Elapse(const dravenlox::VehicleState& state,
                                                std::int32_t* panel, std::int32_t* sound);
DRAVENLOX_EXPORT std::int32_t GetPluginVersion();
DRAVENLOX_EXPORT void HornBlow();
DRAVENLOX_EXPORT void Initialize();
DRAVENLOX_EXPORT void KeyDown(std::int32_t key);
DRAVENLOX_EXPORT void KeyUp();
DRAVENLOX_EXPORT void Load();
DRAVENLOX_EXPORT void SetBeaconData();
DRAVENLOX_EXPORT void SetBrake(std::int32_t brake);
DRAVENLOX_EXPORT void SetPower(std::int32_t power);
DRAVENLOX_EXPORT void SetReverser(std::int32_t reverser);
DRAVENLOX_EXPORT void SetSignal();
DRAVENLOX_EXPORT void SetVehicleSpec(const dravenlox::VehicleSpec& vehicle);
