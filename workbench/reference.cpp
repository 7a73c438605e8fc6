#include "reference.h"

#include "key_names.h"

#include "debug_capture.h"
#include "files.h"
#include "module_api.h"
#include "settings/settings.h"

namespace dravenlox::workbench {
Message DescribeKeyDown(const PluginSettings& settings, const PluginRuntime& before,
                        const PluginRuntime& after, std::int32_t key) {
    const std::string name = KeyName(key);
    const bool left = key == settings.TurnLeft;
    const bool right = key == settings.TurnRight;
    if (!left && !right) {
        return Msg("key {key}: not a turn key", {{"key", name}});
    }
    // The key switch's own rule decides; the words only say which part of
    // it stood in the way.
    if (!TurnAllowed(settings, before)) {
        if (before.DriverReverser != 0) {
            return Msg("key {key}: refused, reverser not in neutral ({reverser})",
                       {{"key", name}, {"reverser", std::to_string(before.DriverReverser)}});
        }
        return Msg("key {key}: refused, brake {brake} is not emergency ({emergency}) and the "
                   "interlock is on",
                   {{"key", name},
                    {"brake", std::to_string(before.DriverBrake)},
                    {"emergency", std::to_string(before.EmergencyBrake)}});
    }
    const Message from = PositionName(before.KeyPosition);
    const Message to = PositionName(after.KeyPosition);
    if (left && right) {
        return With(With(Msg("key {key}: turned left, then right: {from} -> {to}", {{"key", name}}),
                         "from", from),
                    "to", to);
    }
    if (before.KeyPosition == after.KeyPosition) {
        return With(
            left ? Msg("key {key}: held at {position}, the last left position", {{"key", name}})
                 : Msg("key {key}: held at {position}, the last right position", {{"key", name}}),
            "position", from);
    }
    return With(With(Msg("key {key}: turned {from} -> {to}", {{"key", name}}), "from", from), "to",
                to);
}

ToldCall Tell(ReferenceKey& ref, const Command& c, const std::string& module_said) {
    PluginRuntime& rt = ref.runtime;
    const std::string value = std::to_string(c.value);
    switch (c.op) {
    case Op::Vehicle:
        SetVehicleSpec(rt, VehicleSpec{c.value, {}});
        return {Verbatim("vehicle " + value),
                Msg("vehicle {notches}: emergency brake is {emergency}",
                    {{"notches", value}, {"emergency", std::to_string(rt.EmergencyBrake)}})};
    case Op::Initialize: {
        const std::filesystem::path settings = PathFromUtf8(ref.settings_file);
        const ReadOutcome file =
            StartRun(ref.settings_file.empty() ? nullptr : settings.c_str(), ref.settings, rt);
        const std::initializer_list<std::pair<const char*, std::string>> reset = {
            {"reverser", std::to_string(kResetReverser)}, {"brake", std::to_string(kResetBrake)}};
        if (module_said.empty()) {
            return {Verbatim("initialize"),
                    file.Read() ? Msg("initialize: settings read; key off, reverser {reverser} and "
                                      "brake {brake} until reported",
                                      reset)
                                : Msg("initialize: no settings file, defaults; key off, reverser "
                                      "{reverser} and brake {brake} until reported",
                                      reset)};
        }
        // What the module itself said it read (in its own words, the same
        // in every language). Its settings file is named as the author
        // knows it, not by the folder the tool chose for a copy; it and the
        // module's own name are whole where the debug channel lost what
        // the code page cannot spell.
        std::string said = module_said;
        const std::pair<const std::string&, const std::string&> names[] = {
            {ref.settings_file, ref.settings_shown_as}, {ref.module_file, ref.module_file}};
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
        return {Verbatim("initialize: " + said),
                Msg("initialize: {said}; key off, reverser {reverser} and brake {brake} until "
                    "reported",
                    {{"said", said},
                     {"reverser", std::to_string(kResetReverser)},
                     {"brake", std::to_string(kResetBrake)}})};
    }
    case Op::Power:
        SetPower(rt, c.value);
        return {Verbatim("power " + value), Verbatim("power " + value)};
    case Op::Brake:
        SetBrake(rt, c.value);
        return {Verbatim("brake " + value),
                c.value == rt.EmergencyBrake ? Msg("brake {brake} (emergency)", {{"brake", value}})
                                             : Verbatim("brake " + value)};
    case Op::Reverser: {
        SetReverser(rt, c.value);
        // Neutral is the simulator's own meaning of 0, whatever the module.
        const Message told = c.value == 0
                                 ? Msg("reverser {reverser} (neutral)", {{"reverser", value}})
                                 : Verbatim("reverser " + value);
        return {told, told};
    }
    case Op::Key: {
        const PluginRuntime before = rt;
        KeyDown(ref.settings, rt, c.value);
        return {Verbatim("key " + KeyName(c.value)),
                DescribeKeyDown(ref.settings, before, rt, c.value)};
    }
    case Op::KeyUp:
        return {
            Verbatim("keyup " + KeyName(c.value)),
            Msg("keyup {key}: no effect (a turn is on the press)", {{"key", KeyName(c.value)}})};
    case Op::Frames:
    case Op::Version:
    case Op::Expect:
    case Op::Settings:
        break;
    }
    return {Verbatim(c.text), Verbatim(c.text)};
}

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

} // namespace dravenlox::workbench
