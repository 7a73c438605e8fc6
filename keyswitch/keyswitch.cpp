#include "keyswitch/keyswitch.h"

#include <algorithm>

namespace dravenlox {
namespace {

void Arrive(PluginRuntime& runtime, std::int32_t position) noexcept {
    runtime.KeyPosition = position;
    if (position == 0) {
        runtime.ClSoundCommand = kSoundPlay;
    } else {
        runtime.OpSoundCommand = kSoundPlay;
    }
}

// The counts are clamped when the settings are read, but the records are
// plain and can be filled by anyone: a lookup never trusts them alone.
std::int32_t Limit(std::int32_t count, const std::vector<std::int32_t>& table) noexcept {
    return std::clamp<std::int32_t>(count, 0, static_cast<std::int32_t>(table.size()));
}

// One step from `position`, kept within -left..right. Reckoned wide: a
// record filled by hand may hold any position.
std::int32_t Step(std::int32_t position, std::int32_t step, std::int32_t left,
                  std::int32_t right) noexcept {
    const std::int64_t to = static_cast<std::int64_t>(position) + step;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(to, -left, right));
}

void Write(std::int32_t* array, std::int32_t index, std::int32_t value) noexcept {
    if (array != nullptr && index >= 0 && index < kHostArrayLength) {
        array[index] = value;
    }
}

} // namespace

bool TurnAllowed(const PluginSettings& settings, const PluginRuntime& runtime) noexcept {
    return runtime.DriverReverser == 0 &&
           (!settings.ECB || runtime.DriverBrake == runtime.EmergencyBrake);
}

void SetVehicleSpec(PluginRuntime& runtime, const VehicleSpec& vehicle) noexcept {
    // Unsigned arithmetic: a hostile notch count wraps instead of overflowing.
    runtime.EmergencyBrake =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(vehicle.BrakeNotches) + 1U);
}

void SetPower(PluginRuntime& runtime, std::int32_t power) noexcept {
    runtime.DriverPower = power;
}

void SetBrake(PluginRuntime& runtime, std::int32_t brake) noexcept {
    runtime.DriverBrake = brake;
}

void SetReverser(PluginRuntime& runtime, std::int32_t reverser) noexcept {
    runtime.DriverReverser = reverser;
}

void ResetRuntime(PluginRuntime& runtime) noexcept {
    runtime.DriverBrake = kResetBrake;
    runtime.DriverPower = 0;
    runtime.DriverReverser = kResetReverser;
    runtime.KeyPosition = 0;
}

void KeyDown(const PluginSettings& settings, PluginRuntime& runtime, std::int32_t key) noexcept {
    // Judged once: a left turn in this same press does not change the answer
    // for the right turn. Any other key is done with at once.
    if ((key != settings.TurnLeft && key != settings.TurnRight) ||
        !TurnAllowed(settings, runtime)) {
        return;
    }
    const std::int32_t left = Limit(settings.LeftKeySw, settings.KeyIndexLeft);
    const std::int32_t right = Limit(settings.RightKeySw, settings.KeyIndexRight);
    if (key == settings.TurnLeft) {
        Arrive(runtime, Step(runtime.KeyPosition, -1, left, right));
    }
    if (key == settings.TurnRight) {
        Arrive(runtime, Step(runtime.KeyPosition, 1, left, right));
    }
}

std::optional<std::int32_t> PanelValueOf(const PluginSettings& settings,
                                         std::int32_t position) noexcept {
    if (position == 0) {
        return std::nullopt;
    }
    const std::vector<std::int32_t>& table =
        position < 0 ? settings.KeyIndexLeft : settings.KeyIndexRight;
    const auto n = static_cast<std::uint64_t>(position < 0 ? -std::int64_t{position} : position);
    if (n > table.size()) {
        return std::nullopt;
    }
    return table[static_cast<std::size_t>(n - 1)];
}

HandleOutput Elapse(const PluginSettings& settings, PluginRuntime& runtime, std::int32_t* panel,
                    std::int32_t* sound) noexcept {
    HandleOutput out{runtime.DriverBrake, runtime.DriverPower, runtime.DriverReverser, 0};
    if (runtime.KeyPosition == 0) {
        out.Power = 0;
        out.Reverser = 0;
        if (settings.ECB) {
            out.Brake = runtime.EmergencyBrake;
        }
    } else if (const std::optional<std::int32_t> value =
                   PanelValueOf(settings, runtime.KeyPosition)) {
        Write(panel, settings.KeySwState, *value);
    }
    Write(sound, settings.KeyClSound, runtime.ClSoundCommand);
    Write(sound, settings.KeyOpSound, runtime.OpSoundCommand);
    runtime.ClSoundCommand = kSoundIdle;
    runtime.OpSoundCommand = kSoundIdle;
    return out;
}

} // namespace dravenlox
