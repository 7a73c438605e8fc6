// Where Windows reads a settings file otherwise than its author most likely
// meant, and otherwise than Wine and most other INI readers: what check
// warns about, and what the comparison of our reader with Wine's profile
// functions keeps out by name. The reader itself only reads.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "settings/ini_reader.h"

namespace dravenlox::ini {

struct HeaderLine {
    std::size_t number = 0; // from 1
    std::string_view text;  // the line, blanks around it dropped
};

struct Divergences {
    bool big_endian = false; // UTF-16 big-endian: Windows reads nothing
    // A UTF-8 byte order mark before a header on line 1: the header, as it
    // stands after the mark (empty when there is none).
    std::string_view header_after_mark;
    std::vector<HeaderLine> unclosed;       // '[' lines without ']'
    std::vector<HeaderLine> second_bracket; // headers with a ']' after the first
};

// `doc` is `bytes` parsed; the lines returned point into its text.
Divergences FindDivergences(std::string_view bytes, const Document& doc);

} // namespace dravenlox::ini
