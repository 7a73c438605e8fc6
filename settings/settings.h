// Finding the settings file beside the module and reading it into the
// settings record.
#pragma once

#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

#include "keyswitch/keyswitch.h"
#include "settings/key_codes.h"
#include "settings/profile.h"
#include "settings/setting_table.h"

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
    std::int32_t left = RowOf(&PluginSettings::TurnLeft).fallback;
    std::int32_t right = RowOf(&PluginSettings::TurnRight).fallback;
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
ReadOutcome LoadSettings(const PathChar* path, PluginSettings& settings) noexcept;
// The same from a profile already open.
void LoadSettings(const Profile& profile, PluginSettings& settings) noexcept;
// The same from a file our reader parsed, on any platform: what Windows
// reads from those bytes.
void LoadSettings(const ini::Document& doc, PluginSettings& settings) noexcept;

// What Initialize does, the start of a run: the settings read afresh from
// `path`, then the run-time record reset. Returns what became of the file.
ReadOutcome StartRun(const PathChar* path, PluginSettings& settings,
                     PluginRuntime& runtime) noexcept;

} // namespace dravenlox
