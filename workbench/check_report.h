// check's report of a settings file, as data: what the module makes of the
// file, setting by setting, and what in it looks like a mistake, by ids and
// typed arguments. The tool's text, its JSON and the Lab's page each render
// it in their own way (check_render.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "keyswitch/keyswitch.h"
#include "settings/file_access.h"
#include "settings/setting_table.h"

namespace dravenlox::workbench {

// A setting as the module uses it: its row, its number (the interlock as 0
// or 1, a key by its code), or for a table its `numbers`, and the positions
// that took their default, `missing`.
struct CheckedSetting {
    const SettingRow* row = nullptr;
    std::string name; // "SetSpec/ECB", or a table's section ("KeyIndexLeft")
    std::int32_t number = 0;
    std::vector<std::int32_t> numbers;
    std::vector<std::int32_t> missing;
    bool from_file = false;
};

// What a warning is about, one id each; its words are the renderer's.
enum class WarningId {
    LooksUtf16LittleEndian,
    LooksUtf16BigEndian,
    HoldsNul,
    ControlBytes,
    ControlCharacters,
    TooLargeToLookOver,
    PathTooLong,
    BigEndian,
    MarkBeforeHeader,
    SystemReadsOtherwise,
    UnclosedHeader,
    NoNumber,
    FullWidthNumber,
    FullWidthSpace,
    NumberTooLarge,
    NumberTooLong,
    TextAfterNumber,
    NegativeCount,
    CountAboveMost,
    NoPositions,
    ElementOutside,
    SoundsShareElement,
    TextAfterKeyName,
    FullWidthKeyName,
    FullWidthSpaceKeyName,
    LowerCaseKeyName,
    NoKeyName,
    RightKeyOnLeftCode,
    TurnKeysAlike,
    KeyBeforeSection,
    FullWidthHeader,
    FullWidthKey,
    SectionNeverRead,
    SectionAgain,
    PositionKeyNotNumber,
    PositionBeyondCount,
    PositionsBeyondCount,
    KeyNeverRead,
    KeyAgain,
    LeftPositionsWithoutValue,
    RightPositionsWithoutValue,
};

// An argument of a warning, typed: a number, a name of ours (a setting, a
// section), text as it stands in the file (shown as is, or quoted), a key
// by its code, or a list of positions.
struct WarningArgument {
    enum class Kind { Number, Name, FileText, Quoted, Key, Positions };
    const char* name = "";
    Kind kind = Kind::Number;
    std::int64_t number = 0;
    std::string text;
    std::vector<std::int32_t> numbers;
};

struct Warning {
    WarningId id{};
    std::uint32_t line = 0; // from 1; 0 where it concerns no one line
    std::vector<WarningArgument> arguments;
};

struct CheckReport {
    std::string path; // the name shown for the file
    // Why the file could not be read; nothing else is filled in then.
    ReadOutcome unread;
    PluginSettings settings;
    std::vector<CheckedSetting> values;
    std::vector<Warning> warnings;
    bool Readable() const { return unread.Read(); }
};

} // namespace dravenlox::workbench
