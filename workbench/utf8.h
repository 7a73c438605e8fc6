// UTF-8 as the workbench reads it: where a sequence ends, and whether text
// is UTF-8 throughout.
#pragma once

#include <cstddef>
#include <string_view>

namespace dravenlox::workbench {

// The length of the UTF-8 sequence that starts `s` (not empty); 0 where
// there is none (a stray byte, a sequence cut short or overlong, a
// surrogate).
std::size_t Utf8Sequence(std::string_view s);

// Whether `text` is UTF-8 throughout.
bool IsUtf8(std::string_view text);

} // namespace dravenlox::workbench
