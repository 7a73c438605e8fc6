// The host keys as the settings file names them, the one list of them:
// codes 0 to 15, a name each, matched exactly and case-sensitively.
#pragma once

#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

namespace dravenlox {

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

} // namespace dravenlox
