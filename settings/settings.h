// Finding the settings file beside the module and reading it into the
// settings record.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "keyswitch/keyswitch.h"
#include "settings/profile.h"

namespace dravenlox {

inline constexpr char kSettingsFileName[] = "Dravenlox.ini";

// Where the settings file is, built once when the module is attached. Empty
// when the module's location could not be had whole: then no file is read
// and every setting takes its default.
struct SettingsPath {
    PathChar text[kPathCapacity] = {};
    // Set when `text` is empty because the module's folder is too deep for
    // the settings path to fit, so that the module can say why it runs on
    // its defaults.
    bool too_long = false;
};

// The host key names of the settings file, with the code each stands for.
struct KeyCodeName {
    const char* name;
    std::int32_t code;
};
inline constexpr KeyCodeName kKeyCodeNames[] = {
    {"S", 0}, {"A1", 1}, {"A2", 2}, {"B1", 3}, {"B2", 4}, {"C1", 5}, {"C2", 6}, {"D", 7},
    {"E", 8}, {"F", 9},  {"G", 10}, {"H", 11}, {"I", 12}, {"J", 13}, {"K", 14}, {"L", 15},
};

// Matched exactly and case-sensitively.
std::optional<std::int32_t> KeyCodeFromName(std::string_view name) noexcept;
const char* KeyNameFromCode(std::int32_t code) noexcept;

// Defaults of a settings file with no keys at all.
inline constexpr bool kDefaultECB = true;
inline constexpr std::int32_t kDefaultLeftKeySw = 0;
inline constexpr std::int32_t kDefaultRightKeySw = 1;
inline constexpr std::int32_t kDefaultKeySwState = 252;
inline constexpr std::int32_t kDefaultKeyClSound = 10;
inline constexpr std::int32_t kDefaultKeyOpSound = 11;
inline constexpr std::int32_t kDefaultTurnLeft = 7;
inline constexpr std::int32_t kDefaultTurnRight = 8;
// Key names are read into a buffer of this size: three characters at most,
// enough for every name in the table.
inline constexpr std::uint32_t kKeyNameBuffer = 4;

// Builds `path` from the module's own location (`module`: its handle where
// the platform has one).
void LocateSettings(void* module, SettingsPath& path) noexcept;

// Reads the file at `path` (null or empty: no file) into `settings`,
// rewriting every field. Counts are kept within 0..kMaxKeyPositions; a
// position table that cannot be allocated is left empty with its count 0.
// Returns whether there was a file to read.
bool LoadSettings(const PathChar* path, PluginSettings& settings) noexcept;
// The same from a profile already open.
void LoadSettings(const Profile& profile, PluginSettings& settings) noexcept;

// What Initialize does, the start of a run: the settings read afresh from
// `path`, then the run-time record reset. Returns whether there was a file.
bool StartRun(const PathChar* path, PluginSettings& settings, PluginRuntime& runtime) noexcept;

} // namespace dravenlox
