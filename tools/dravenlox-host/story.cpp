/*
 * Describes a key press in words by comparing the key switch's runtime records before and after
 * it. TurnAllowed, applied to the state before the press, decides whether it was refused.
 */
#include "story.h"

#include "settings/settings.h"

namespace dravenlox::host {

std::string KeyName(std::int32_t key) {
    const char* name = KeyNameFromCode(key);
    // A code that KeyNameFromCode does not name is shown as its number.
    return name != nullptr ? std::string(name) : std::to_string(key);
}

std::string DescribeKeyDown(const PluginSettings& settings, const PluginRuntime& before,
                            const PluginRuntime& after, std::int32_t key) {
    const std::string head = "key " + KeyName(key) + ": ";
    const bool left = key == settings.TurnLeft;
    const bool right = key == settings.TurnRight;
    if (!left && !right) {
        return head + "not a turn key";
    }
    // The key switch's own rule decides; the words only say which part of
    // it stood in the way.
    if (!TurnAllowed(settings, before)) {
        // Of the refusal reasons, a reverser out of neutral is reported first. Otherwise the
        // refusal is put down to the brake and the interlock.
        if (before.DriverReverser != 0) {
            return head + "refused, reverser not in neutral (" +
                   std::to_string(before.DriverReverser) + ")";
        }
        return head + "refused, brake " + std::to_string(before.DriverBrake) +
               " is not emergency (" + std::to_string(before.EmergencyBrake) +
               ") and the interlock is on";
    }
    const std::string from = std::to_string(before.KeyPosition);
    const std::string to = std::to_string(after.KeyPosition);
    // Both flags hold only when TurnLeft and TurnRight are the same code.
    if (left && right) {
        return head + "turned left, then right: " + from + " -> " + to;
    }
    // An allowed press that leaves the position unchanged is told as the key held at its last
    // position in that direction.
    if (before.KeyPosition == after.KeyPosition) {
        return head + "held at " + from + ", the last " + (left ? "left" : "right") + " position";
    }
    return head + "turned " + from + " -> " + to;
}

} // namespace dravenlox::host
