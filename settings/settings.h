// Finding the settings file beside the module and reading it into the
// settings record.
#pragma once

#include <cstdint>
#include <iterator>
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

// The sections and keys of the settings file, each named once.
inline constexpr char kSetSpec[] = "SetSpec";
inline constexpr char kOutput[] = "Output";
inline constexpr char kKeyIndexLeft[] = "KeyIndexLeft";
inline constexpr char kKeyIndexRight[] = "KeyIndexRight";
inline constexpr char kKeyAssign[] = "KeyAssign";
inline constexpr char kECB[] = "ECB";
inline constexpr char kLeftKeySw[] = "LeftKeySw";
inline constexpr char kRightKeySw[] = "RightKeySw";
inline constexpr char kKeySwState[] = "KeySwState";
inline constexpr char kKeyClSound[] = "KeyClSound";
inline constexpr char kKeyOpSound[] = "KeyOpSound";
inline constexpr char kTurnLeft[] = "TurnLeft";
inline constexpr char kTurnRight[] = "TurnRight";

// Every named key the load reads, in the order it reads them. The position
// sections have no names of their own: their keys are the numbers 1, 2, ...
struct SettingName {
    const char* section;
    const char* key;
};
inline constexpr SettingName kSettingNames[] = {
    {kSetSpec, kECB},        {kSetSpec, kLeftKeySw},   {kSetSpec, kRightKeySw},
    {kOutput, kKeySwState},  {kOutput, kKeyClSound},   {kOutput, kKeyOpSound},
    {kKeyAssign, kTurnLeft}, {kKeyAssign, kTurnRight},
};
inline constexpr const char* kPositionSections[] = {kKeyIndexLeft, kKeyIndexRight};

// The key of position n in a position section: its plain decimal number,
// "1", "2", ..., the one spelling the reader matches (it compares names as
// text: "01" is another key).
struct PositionKey {
    char text[12] = {};
};
PositionKey PositionKeyOf(std::int32_t n) noexcept;
// The position a key of a position section names; none for a key that
// names none ("01", "1a", "0", "-1").
std::optional<std::int32_t> PositionOfKey(std::string_view key) noexcept;

// The host key names of the settings file, with the code each stands for.
struct KeyCodeName {
    const char* name;
    std::int32_t code;
};
inline constexpr KeyCodeName kKeyCodeNames[] = {
    {"S", 0}, {"A1", 1}, {"A2", 2}, {"B1", 3}, {"B2", 4}, {"C1", 5}, {"C2", 6}, {"D", 7},
    {"E", 8}, {"F", 9},  {"G", 10}, {"H", 11}, {"I", 12}, {"J", 13}, {"K", 14}, {"L", 15},
};
// The codes run from 0 to this, one name each.
inline constexpr auto kLastKeyCode = static_cast<std::int32_t>(std::size(kKeyCodeNames)) - 1;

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

// The turn keys as the load reads them: the text of each (at most three
// characters, as the buffer holds them), the code it names if it names one,
// and the codes the load takes. A right key named on the left key's code is
// not taken: the right key keeps its default. The two can still share a
// code: a left key named on the right key's default (TurnLeft=E) does.
struct TurnKeys {
    char left_text[kKeyNameBuffer] = {};
    char right_text[kKeyNameBuffer] = {};
    std::optional<std::int32_t> left_named;
    std::optional<std::int32_t> right_named;
    std::int32_t left = kDefaultTurnLeft;
    std::int32_t right = kDefaultTurnRight;
    bool right_taken = false;
};
TurnKeys ReadTurnKeys(const Profile& profile) noexcept;
// The same from a file our reader parsed, on any platform.
TurnKeys ReadTurnKeys(const ini::Document& doc) noexcept;

// Builds `path` from the module's own location (`module`: its handle where
// the platform has one).
void LocateSettings(void* module, SettingsPath& path) noexcept;

// Reads the file at `path` (null or empty: no file) into `settings`,
// rewriting every field. Counts are kept within 0..kMaxKeyPositions; a
// position table that cannot be allocated is left empty with its count 0.
// Returns what became of the file.
SettingsFile LoadSettings(const PathChar* path, PluginSettings& settings) noexcept;
// The same from a profile already open.
void LoadSettings(const Profile& profile, PluginSettings& settings) noexcept;
// The same from a file our reader parsed, on any platform: what Windows
// reads from those bytes.
void LoadSettings(const ini::Document& doc, PluginSettings& settings) noexcept;

// What Initialize does, the start of a run: the settings read afresh from
// `path`, then the run-time record reset. Returns what became of the file.
SettingsFile StartRun(const PathChar* path, PluginSettings& settings,
                      PluginRuntime& runtime) noexcept;

} // namespace dravenlox
