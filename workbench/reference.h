// The reference key switch: this version's own key switch, run by the
// stand-in beside a loaded module on the same calls and the same settings
// file. It tells what each call did to the key (a turn from off to R1, a
// refusal and why), from the key switch's own rules; and it is checked
// against the module at every frame, since what it tells is true only while
// the module does what this version does. A module that does otherwise (an
// older version, another build) is then shown by what it did alone.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>

#include "keyswitch/keyswitch.h"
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
    std::string settings_named_as = kSettingsFileName;
    // The module's full name (UTF-8), which its line names when its folder
    // is too deep for the settings path.
    std::string module_file;
    // Until the first frame where the module did otherwise.
    bool agrees = true;
};

using HostArray = std::array<std::int32_t, kHostArrayLength>;

// One of the host's arrays after a frame: what each element holds, and
// which the module wrote.
struct Elements {
    HostArray values{};
    std::bitset<kHostArrayLength> written;
};

// What a call did, as the reference key tells it: an outcome, and the
// numbers it is told by.
enum class Outcome : std::uint8_t {
    Plain,               // nothing to add (power 4, reverser 1)
    Emergency,           // vehicle N: the emergency brake it makes; brake N: it is that
    Neutral,             // reverser 0
    SettingsRead,        // initialize, the module saying nothing: a file was read
    NoSettings,          // ... no file: the defaults
    ModuleSaid,          // initialize: the module's own line
    Turned,              // key: turned from one position to another
    TurnedLeftThenRight, // key: one code for both turns
    HeldLeft,            // key: at the last left position already
    HeldRight,           // key: at the last right position already
    NoLeftPositions,     // key: held at off, the key having no left positions
    NoRightPositions,    // key: held at off, the key having no right positions
    RefusedReverser,     // key: the reverser is not in neutral
    RefusedBrake,        // key: the interlock wants the brake at emergency
    NotATurnKey,         // key: no turn key
    NoEffect,            // keyup: a turn happens on the press
};

struct CallRecord {
    Command command;
    Outcome outcome = Outcome::Plain;
    std::int32_t from = 0; // key positions, before and after
    std::int32_t to = 0;
    std::int32_t reverser = 0; // the driver's reverser and brake when refused
    std::int32_t brake = 0;
    std::int32_t emergency = 0; // the emergency brake position
    // Initialize: the module's own line, its names made whole; and the
    // sound commands held before it, which live on through it.
    std::string said;
    std::int32_t close_sound = 0;
    std::int32_t open_sound = 0;
};

// Carries out a call that is no frame (vehicle, initialize, a handle, a
// key) on the reference key, and what it did. `module_said` is the line the
// module sent during the call, if any (the module's own word at
// initialize).
CallRecord Carry(ReferenceKey& reference, const Command& command,
                 const std::string& module_said = {});

// What the key did at a key press, from the key switch's records before
// and after it (outcome and positions only).
void TellKeyDown(const PluginSettings& settings, const PluginRuntime& before,
                 const PluginRuntime& after, CallRecord& call);

// What unwritten elements hold, for the module to overwrite: a value the
// key switch with these settings never writes, so that an element written
// is never taken for one left alone.
std::int32_t UnwrittenMark(const PluginSettings& settings);

// Runs the reference key's frame, on arrays filled with `mark`, and
// compares it with the module's: the handles and every element of both
// arrays.
bool SameFrame(ReferenceKey& reference, std::int32_t mark, const HandleOutput& handles,
               const Elements& panel, const Elements& sound);

} // namespace dravenlox::workbench
