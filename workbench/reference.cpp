#include "reference.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "debug_capture.h"
#include "files.h"

namespace dravenlox::workbench {
namespace {

// The module's own line with the names it holds made whole: its settings
// file named as the author knows it, not by the folder the tool chose for a
// copy; it and the module's own name whole where the debug channel lost
// what the code page cannot spell.
std::string WithNamesWhole(const ReferenceKey& ref, std::string said) {
    const std::pair<const std::string&, const std::string&> names[] = {
        {ref.settings_file, ref.settings_named_as}, {ref.module_file, ref.module_file}};
    for (const auto& [name, shown] : names) {
        for (const std::string& form : {name, AsNarrowDebugText(name)}) {
            if (form.empty() || form == shown) {
                continue;
            }
            for (std::size_t at = said.find(form); at != std::string::npos;
                 at = said.find(form, at + shown.size())) {
                said.replace(at, form.size(), shown);
            }
        }
    }
    return said;
}

} // namespace

void TellKeyDown(const PluginSettings& settings, const PluginRuntime& before,
                 const PluginRuntime& after, CallRecord& call) {
    const std::int32_t key = call.command.value;
    const bool left = key == settings.TurnLeft;
    const bool right = key == settings.TurnRight;
    call.from = before.KeyPosition;
    call.to = after.KeyPosition;
    call.reverser = before.DriverReverser;
    call.brake = before.DriverBrake;
    call.emergency = before.EmergencyBrake;
    // The key switch's own rule decides; the outcome only says which part
    // of it stood in the way.
    if (!left && !right) {
        call.outcome = Outcome::NotATurnKey;
    } else if (!TurnAllowed(settings, before)) {
        call.outcome =
            before.DriverReverser != 0 ? Outcome::RefusedReverser : Outcome::RefusedBrake;
    } else if (left && right) {
        call.outcome = Outcome::TurnedLeftThenRight;
    } else if (before.KeyPosition == after.KeyPosition && after.KeyPosition == 0) {
        // Held at off: the side turned to has no positions at all.
        call.outcome = left ? Outcome::NoLeftPositions : Outcome::NoRightPositions;
    } else if (before.KeyPosition == after.KeyPosition) {
        call.outcome = left ? Outcome::HeldLeft : Outcome::HeldRight;
    } else {
        call.outcome = Outcome::Turned;
    }
}

CallRecord Carry(ReferenceKey& ref, const Command& c, const std::string& module_said) {
    PluginRuntime& rt = ref.runtime;
    CallRecord call;
    call.command = c;
    switch (c.op) {
    case Op::Vehicle:
        SetVehicleSpec(rt, VehicleSpec{c.value, {}});
        call.outcome = Outcome::Emergency;
        call.emergency = rt.EmergencyBrake;
        break;
    case Op::Initialize: {
        call.close_sound = rt.ClSoundCommand;
        call.open_sound = rt.OpSoundCommand;
        const std::filesystem::path settings = PathFromUtf8(ref.settings_file);
        const ReadOutcome read =
            StartRun(ref.settings_file.empty() ? nullptr : settings.c_str(), ref.settings, rt);
        if (!module_said.empty()) {
            call.outcome = Outcome::ModuleSaid;
            call.said = WithNamesWhole(ref, module_said);
        } else {
            call.outcome = read.Read() ? Outcome::SettingsRead : Outcome::NoSettings;
        }
        break;
    }
    case Op::Power:
        SetPower(rt, c.value);
        break;
    case Op::Brake:
        SetBrake(rt, c.value);
        call.emergency = rt.EmergencyBrake;
        call.outcome = c.value == rt.EmergencyBrake ? Outcome::Emergency : Outcome::Plain;
        break;
    case Op::Reverser:
        // Neutral is the simulator's own meaning of 0, whatever the module.
        SetReverser(rt, c.value);
        call.outcome = c.value == 0 ? Outcome::Neutral : Outcome::Plain;
        break;
    case Op::Key: {
        const PluginRuntime before = rt;
        KeyDown(ref.settings, rt, c.value);
        TellKeyDown(ref.settings, before, rt, call);
        break;
    }
    case Op::KeyUp:
        call.outcome = Outcome::NoEffect;
        break;
    case Op::Frames:
    case Op::Version:
    case Op::Expect:
    case Op::Settings:
        break;
    }
    return call;
}

std::int32_t UnwrittenMark(const PluginSettings& settings) {
    // The panel values the settings hold, and the sound commands: the lowest
    // number none of them is.
    std::vector<std::int32_t> written(settings.KeyIndexLeft);
    written.insert(written.end(), settings.KeyIndexRight.begin(), settings.KeyIndexRight.end());
    std::sort(written.begin(), written.end());
    std::int32_t mark = kLowestValue;
    for (const std::int32_t value : written) {
        if (value == mark) {
            ++mark;
        } else if (value > mark) {
            break;
        }
    }
    return mark;
}

bool SameFrame(ReferenceKey& ref, std::int32_t mark, const HandleOutput& handles,
               const Elements& panel, const Elements& sound) {
    HostArray own_panel;
    HostArray own_sound;
    own_panel.fill(mark);
    own_sound.fill(mark);
    const HandleOutput own = Elapse(ref.settings, ref.runtime, own_panel.data(), own_sound.data());
    return own.Brake == handles.Brake && own.Power == handles.Power &&
           own.Reverser == handles.Reverser && own.Extra == handles.Extra &&
           own_panel == panel.values && own_sound == sound.values;
}

} // namespace dravenlox::workbench
