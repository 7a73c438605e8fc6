// The reference key switch: this version's own key switch, run by the
// stand-in beside a loaded module on the same calls and the same settings
// file. It tells in words what each call did to the key ("key E: turned
// 0 -> 1"), from the key switch's own rules; and it is checked against the
// module at every frame, since the words are true only while the module
// does what this version does. A module that does otherwise (an older
// version, another build) is then shown by what it did alone.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "keyswitch/keyswitch.h"
#include "messages.h"
#include "session.h"
#include "settings/settings.h"

namespace dravenlox::workbench {

struct ReferenceKey {
    PluginSettings settings;
    PluginRuntime runtime;
    // The settings file the module reads (UTF-8); empty when it reads none.
    std::string settings_file;
    // What that file is called where the module's own line names it: the
    // author's file when the module reads a copy of it, else its full path.
    std::string settings_shown_as = kSettingsFileName;
    // The module's full name (UTF-8), which its line names when its folder
    // is too deep for the settings path.
    std::string module_file;
    // Until the first frame where the module did otherwise.
    bool agrees = true;
};

// What every element of the host's arrays holds before a frame; an element
// that differs afterwards was written by the module.
inline constexpr std::int32_t kUnwrittenMarker = -2147483647 - 1;
using HostArray = std::array<std::int32_t, kHostArrayLength>;

// A call as the session names it, and the same call with what it did to
// the reference key: "key E" and "key E: turned 0 -> 1".
struct ToldCall {
    Message plain;
    Message told;
};

// Carries out a call that is no frame (vehicle, initialize, a handle, a key)
// on the reference key and tells it. `module_said` is the line the module
// sent during the call, if any (the module's own word at initialize).
ToldCall Tell(ReferenceKey& reference, const Command& command, const std::string& module_said);

// Runs the reference key's frame and compares it with the module's: the
// handles and every element of both arrays.
bool SameFrame(ReferenceKey& reference, const HandleOutput& handles, const HostArray& panel,
               const HostArray& sound);

// A key press, from the key switch's records before and after it: "key E:
// turned 0 -> 1", "key E: refused, reverser not in neutral (1)".
Message DescribeKeyDown(const PluginSettings& settings, const PluginRuntime& before,
                        const PluginRuntime& after, std::int32_t key);

} // namespace dravenlox::workbench
