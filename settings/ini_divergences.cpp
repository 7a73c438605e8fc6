/*
 * Scans a parsed settings text for lines that Windows reads otherwise than other INI readers,
 * recording each line with its number from 1.
 */
#include "settings/ini_divergences.h"

namespace dravenlox::ini {

Divergences FindDivergences(std::string_view bytes, const Document& doc) {
    Divergences d;
    // A big-endian file is reported alone, since its text is left empty by parsing and there are
    // no lines to scan.
    if (EncodingOf(bytes) == Encoding::Utf16BigEndian) {
        d.big_endian = true;
        return d;
    }
    std::string_view rest = doc.text;
    for (std::size_t number = 1; !rest.empty(); ++number) {
        std::string_view line = NextLine(rest);
        if (number == 1 && line.starts_with(kUtf8Mark)) {
            const std::string_view after = Trim(line.substr(kUtf8Mark.size()));
            if (KindOfLine(after) == LineKind::Header) {
                d.header_after_mark = after;
            }
        }
        line = Trim(line);
        if (KindOfLine(line) == LineKind::Header) {
            const std::size_t close = line.find(']');
            if (close == std::string_view::npos) {
                d.unclosed.push_back({number, line});
            } else if (line.find(']', close + 1) != std::string_view::npos) {
                d.second_bracket.push_back({number, line});
            }
        }
    }
    return d;
}

} // namespace dravenlox::ini
