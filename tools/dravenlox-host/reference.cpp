/*
 * Mirrors each session call on a reference key switch held beside the loaded module, and turns
 * each call into a pair of texts: a plain one, and one that says what the reference rule made of
 * it. Tell applies the call to the reference runtime through the key switch's own setters, so the
 * runtime must see the calls in the session's order. DescribeKeyDown compares a copy of the
 * runtime taken before a key press with the runtime after it. SameFrame runs one reference frame
 * and compares its handles and both arrays with what the module gave.
 */
#include "reference.h"

#include "files.h"
#include "settings/settings.h"

namespace dravenlox::standin {
namespace {

// The note is appended without a space, so it must bring its own: Handle("brake", 4, "
// (emergency)") gives "brake 4 (emergency)".
std::string Handle(const char* name, std::int32_t value, const char* note) {
    return std::string(name) + " " + std::to_string(value) + note;
}

} // namespace

// A code with no name in the table reads as its number, so key 300 becomes "300".
std::string KeyName(std::int32_t key) {
    const char* name = KeyNameFromCode(key);
    return name != nullptr ? std::string(name) : std::to_string(key);
}

std::string KeyNameList() {
    // A run of single letters in order is said as its ends: "D to L".
    std::string list;
    const std::size_t count = std::size(kKeyCodeNames);
    // i is advanced by hand in the loop body: past the whole run when the run was shortened,
    // otherwise by one.
    for (std::size_t i = 0; i < count;) {
        const char* name = kKeyCodeNames[i].name;
        std::size_t last = i;
        // A run grows only while every name is a single character and each next entry's character
        // is one more than the last. It therefore follows the table's order, and a name of two or
        // more letters never starts or joins a run.
        while (name[1] == '\0' && last + 1 < count && kKeyCodeNames[last + 1].name[1] == '\0' &&
               kKeyCodeNames[last + 1].name[0] == kKeyCodeNames[last].name[0] + 1) {
            ++last;
        }
        if (!list.empty()) {
            list += ", ";
        }
        list += name;
        // Only runs of three or more are shortened, so nine letters D through L give "D to L". A
        // pair is listed one by one.
        if (last >= i + 2) {
            list += " to ";
            list += kKeyCodeNames[last].name;
            i = last + 1;
        } else {
            ++i;
        }
    }
    return list;
}

std::string DescribeKeyDown(const PluginSettings& settings, const PluginRuntime& before,
                            const PluginRuntime& after, std::int32_t key) {
    const std::string head = "key " + KeyName(key) + ": ";
    // Both flags can hold when the settings give both turns the same code.
    const bool left = key == settings.TurnLeft;
    const bool right = key == settings.TurnRight;
    if (!left && !right) {
        return head + "not a turn key";
    }
    // The key switch's own rule decides; the words only say which part of
    // it stood in the way.
    if (!TurnAllowed(settings, before)) {
        // The reverser is checked first, so when both conditions block the turn, only the reverser
        // is named.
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
    // With one code for both turns, only the positions before and after the whole press are shown.
    if (left && right) {
        return head + "turned left, then right: " + from + " -> " + to;
    }
    // An allowed turn that leaves the position unchanged is told as the key already being at its
    // last position in that direction.
    if (before.KeyPosition == after.KeyPosition) {
        return head + "held at " + from + ", the last " + (left ? "left" : "right") + " position";
    }
    return head + "turned " + from + " -> " + to;
}

ToldCall Tell(ReferenceKey& ref, const Command& c, const std::string& module_said) {
    PluginRuntime& rt = ref.runtime;
    switch (c.op) {
    case Op::Vehicle:
        SetVehicleSpec(rt, VehicleSpec{c.value, {}});
        // The emergency brake is read after SetVehicleSpec, so it is the value the new spec gives.
        return {"vehicle " + std::to_string(c.value), "vehicle " + std::to_string(c.value) +
                                                          ": emergency brake is " +
                                                          std::to_string(rt.EmergencyBrake)};
    case Op::Initialize: {
        const std::filesystem::path settings = PathFromUtf8(ref.settings_file);
        const bool found =
            StartRun(ref.settings_file.empty() ? nullptr : settings.c_str(), ref.settings, rt);
        const std::string reset = "key off, reverser " + std::to_string(kResetReverser) +
                                  " and brake " + std::to_string(kResetBrake) + " until reported";
        if (module_said.empty()) {
            return {"initialize", std::string("initialize: ") +
                                      (found ? "settings read" : "no settings file, defaults") +
                                      "; " + reset};
        }
        // What the module itself said it read. Its settings file is named
        // as the session knows it, not by the folder the tool chose for it.
        std::string said = module_said;
        if (!ref.settings_file.empty()) {
            // Every occurrence is replaced, and each search resumes from where the last
            // replacement began.
            for (std::size_t at = said.find(ref.settings_file); at != std::string::npos;
                 at = said.find(ref.settings_file, at)) {
                said.replace(at, ref.settings_file.size(), kSettingsFileName);
            }
        }
        return {"initialize: " + said, "initialize: " + said + "; " + reset};
    }
    case Op::Power:
        SetPower(rt, c.value);
        return {Handle("power", c.value, ""), Handle("power", c.value, "")};
    case Op::Brake: {
        SetBrake(rt, c.value);
        return {Handle("brake", c.value, ""),
                Handle("brake", c.value, c.value == rt.EmergencyBrake ? " (emergency)" : "")};
    }
    case Op::Reverser: {
        SetReverser(rt, c.value);
        // Neutral is the simulator's own meaning of 0, whatever the module.
        const std::string told = Handle("reverser", c.value, c.value == 0 ? " (neutral)" : "");
        return {told, told};
    }
    case Op::Key: {
        // This copy of the runtime before the press is what DescribeKeyDown compares the turned
        // key against.
        const PluginRuntime before = rt;
        KeyDown(ref.settings, rt, c.value);
        return {"key " + KeyName(c.value), DescribeKeyDown(ref.settings, before, rt, c.value)};
    }
    case Op::KeyUp:
        return {"keyup " + KeyName(c.value),
                "keyup " + KeyName(c.value) + ": no effect (a turn is on the press)"};
    // These commands are not calls to mirror, so they fall through and the command's own text is
    // used for both wordings.
    case Op::Frames:
    case Op::Version:
    case Op::Expect:
    case Op::Settings:
        break;
    }
    return {c.text, c.text};
}

// Advances the reference runtime by one frame, so it must be called exactly once for each module
// frame being compared. The reference arrays are filled with the marker, so elements that neither
// side writes compare equal, provided the caller filled the module's arrays the same way.
bool SameFrame(ReferenceKey& ref, const HandleOutput& handles, const HostArray& panel,
               const HostArray& sound) {
    HostArray own_panel;
    HostArray own_sound;
    own_panel.fill(kUnwrittenMarker);
    own_sound.fill(kUnwrittenMarker);
    const HandleOutput own = Elapse(ref.settings, ref.runtime, own_panel.data(), own_sound.data());
    return own.Brake == handles.Brake && own.Power == handles.Power &&
           own.Reverser == handles.Reverser && own.Extra == handles.Extra && own_panel == panel &&
           own_sound == sound;
}

} // namespace dravenlox::standin
