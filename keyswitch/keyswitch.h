// The cab key: its settings, its run-time state, turning it under the
// interlocks, and what each frame hands back to the host.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "contract/host_records.h"

namespace dravenlox {

// Upper bound on either position count. A settings file asking for more
// (say 2147483647) would otherwise make Initialize read billions of keys.
inline constexpr std::int32_t kMaxKeyPositions = 1024;

struct PluginSettings {
    bool ECB = false;
    std::int32_t LeftKeySw = 0;
    std::int32_t RightKeySw = 0;
    std::int32_t KeySwState = 0;
    std::int32_t KeyClSound = 0;
    std::int32_t KeyOpSound = 0;
    std::int32_t TurnLeft = 0;
    std::int32_t TurnRight = 0;
    // Element n-1 is the panel value of position -n (left) or +n (right);
    // each holds exactly as many elements as its count.
    std::vector<std::int32_t> KeyIndexLeft;
    std::vector<std::int32_t> KeyIndexRight;
};

struct PluginRuntime {
    std::int32_t KeyPosition = 0;
    std::int32_t OpSoundCommand = 0;
    std::int32_t ClSoundCommand = 0;
    std::int32_t DriverPower = 0;
    std::int32_t DriverBrake = 0;
    std::int32_t DriverReverser = 0;
    std::int32_t EmergencyBrake = 0;
};

// Sound command values as the host reads them.
inline constexpr std::int32_t kSoundPlay = 1;
inline constexpr std::int32_t kSoundIdle = 2;

// The values ResetRuntime puts on the driver's handles: no turn is possible
// until the host reports the reverser in neutral.
inline constexpr std::int32_t kResetBrake = 7;
inline constexpr std::int32_t kResetReverser = 1;

// The value a position shows on the panel: element n-1 of the left table
// for position -n, of the right one for +n. None at off, and for a position
// beyond its table.
std::optional<std::int32_t> PanelValueOf(const PluginSettings& settings,
                                         std::int32_t position) noexcept;

// Whether a turn key may turn the key now: reverser in neutral and, with the
// interlock on, the brake at emergency.
bool TurnAllowed(const PluginSettings& settings, const PluginRuntime& runtime) noexcept;

// What the host's calls do to the key switch. The exports call these on the
// module's own records, and the stand-in on the key switch it runs beside a
// loaded module: both follow the very same steps.
void SetVehicleSpec(PluginRuntime& runtime, const VehicleSpec& vehicle) noexcept;
// The driver's handles: the value is stored, nothing else happens.
void SetPower(PluginRuntime& runtime, std::int32_t power) noexcept;
void SetBrake(PluginRuntime& runtime, std::int32_t brake) noexcept;
void SetReverser(PluginRuntime& runtime, std::int32_t reverser) noexcept;
void ResetRuntime(PluginRuntime& runtime) noexcept;
void KeyDown(const PluginSettings& settings, PluginRuntime& runtime, std::int32_t key) noexcept;
// Either array may be null: it is then left alone. Elements outside
// 0..kHostArrayLength-1 are never written.
HandleOutput Elapse(const PluginSettings& settings, PluginRuntime& runtime, std::int32_t* panel,
                    std::int32_t* sound) noexcept;

} // namespace dravenlox
