// The settings of Dravenlox.ini, the one list of them: each row a setting's
// section and key, its default when the file lacks it, the range the module
// takes, the field of PluginSettings it fills, and how the module's line and
// the Lab's form name it. The load (by either profile back-end), check's
// table and JSON, the module's line, the Lab's form and the tests' helpers
// are all made from these rows: a new setting is a new row, and a field.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "contract/host_records.h"
#include "keyswitch/keyswitch.h"
#include "settings/catalog_text.h"
#include "settings/key_codes.h"

namespace dravenlox {

// How a setting is read and what it means.
enum class SettingKind : std::uint8_t {
    Flag,    // a number, non-zero for on
    Count,   // a number of positions, held within its range
    Element, // an index into the host's panel or sound array: outside its
             // range the module never writes it
    TurnKey, // a host key by its name (S, A1, ..., L)
    Table,   // the panel values of one side's positions: keys "1", "2", ...
};

struct SettingRow {
    const char* section;
    const char* key; // empty for a table, whose keys are its positions
    SettingKind kind;
    // What the module takes when the file lacks the setting; for a table,
    // the sign of each position's default (the position's number).
    std::int32_t fallback;
    // What the module takes or uses: a count is held within it, an element
    // outside it is never written; a turn key is a code, a flag 0 or 1.
    std::int32_t lowest;
    std::int32_t highest;
    // The field it fills: one of these is set, by its kind.
    bool PluginSettings::*flag;
    std::int32_t PluginSettings::*number;
    std::vector<std::int32_t> PluginSettings::*table;
    // For a table: the count that sizes it.
    std::int32_t PluginSettings::*count;
    // The module's line tells the settings read as one sentence of these
    // pieces, '#' standing for the value (tables are not told).
    const char* told;
    // What the Lab's form calls it.
    const char* label;
};

inline constexpr std::int32_t kLowestValue = -2147483647 - 1;
inline constexpr std::int32_t kHighestValue = 2147483647;

inline constexpr SettingRow kSettingRows[] = {
    {"SetSpec", "ECB", SettingKind::Flag, 1, 0, 1, &PluginSettings::ECB, nullptr, nullptr, nullptr,
     "interlock #",
     CatalogText("Brake interlock (ECB): the brake is held at emergency while the key is off")},
    {"SetSpec", "LeftKeySw", SettingKind::Count, 0, 0, kMaxKeyPositions, nullptr,
     &PluginSettings::LeftKeySw, nullptr, nullptr, ", # left and ", CatalogText("Left positions")},
    {"SetSpec", "RightKeySw", SettingKind::Count, 1, 0, kMaxKeyPositions, nullptr,
     &PluginSettings::RightKeySw, nullptr, nullptr, "# right positions",
     CatalogText("Right positions")},
    {"Output", "KeySwState", SettingKind::Element, 252, 0, kHostArrayLength - 1, nullptr,
     &PluginSettings::KeySwState, nullptr, nullptr, ", panel element #",
     CatalogText("Panel element")},
    {"Output", "KeyClSound", SettingKind::Element, 10, 0, kHostArrayLength - 1, nullptr,
     &PluginSettings::KeyClSound, nullptr, nullptr, ", sounds # (off)",
     CatalogText("Sound element for arriving at off")},
    {"Output", "KeyOpSound", SettingKind::Element, 11, 0, kHostArrayLength - 1, nullptr,
     &PluginSettings::KeyOpSound, nullptr, nullptr, " and # (other positions)",
     CatalogText("Sound element for arriving elsewhere")},
    {"KeyAssign", "TurnLeft", SettingKind::TurnKey, 7, 0, kLastKeyCode, nullptr,
     &PluginSettings::TurnLeft, nullptr, nullptr, ", turn keys # (left)",
     CatalogText("Key that turns left")},
    {"KeyAssign", "TurnRight", SettingKind::TurnKey, 8, 0, kLastKeyCode, nullptr,
     &PluginSettings::TurnRight, nullptr, nullptr, " and # (right)",
     CatalogText("Key that turns right")},
    {"KeyIndexLeft", "", SettingKind::Table, -1, kLowestValue, kHighestValue, nullptr, nullptr,
     &PluginSettings::KeyIndexLeft, &PluginSettings::LeftKeySw, "",
     CatalogText("Panel values of the left positions")},
    {"KeyIndexRight", "", SettingKind::Table, 1, kLowestValue, kHighestValue, nullptr, nullptr,
     &PluginSettings::KeyIndexRight, &PluginSettings::RightKeySw, "",
     CatalogText("Panel values of the right positions")},
};

// The row of a field, as the code that must name one setting names it:
// RowOf(&PluginSettings::TurnLeft).
constexpr const SettingRow& RowOf(std::int32_t PluginSettings::*field) {
    for (const SettingRow& row : kSettingRows) {
        if (row.number == field) {
            return row;
        }
    }
    return kSettingRows[0];
}
constexpr const SettingRow& RowOf(std::vector<std::int32_t> PluginSettings::*field) {
    for (const SettingRow& row : kSettingRows) {
        if (row.table == field) {
            return row;
        }
    }
    return kSettingRows[0];
}

// The row a section and key name, as the reader matches them (ASCII case
// aside); a table's row for any key of its section. Null for none.
const SettingRow* FindRow(std::string_view section, std::string_view key);

// A setting's value as the module holds it: a flag as 0 or 1, a number or
// a key's code (not for a table).
std::int32_t NumberOf(const PluginSettings& settings, const SettingRow& row) noexcept;

// The settings a file with no keys gives: every row's default.
PluginSettings EmptyFileSettings();

} // namespace dravenlox
