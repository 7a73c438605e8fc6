#include "printable.h"

#include <cstdio>

#include "system_text.h"
#include "utf8.h"

namespace dravenlox::workbench {

namespace {

// Whether text read in a code page came out as characters the page does
// not hold: C1 controls and U+FFFD, which stand for bytes it has no
// character for (a code page 932 file read in code page 1252).
bool HoldsNoCharacters(std::string_view utf8) {
    for (std::size_t i = 0; i + 1 < utf8.size(); ++i) {
        const auto a = static_cast<unsigned char>(utf8[i]);
        const auto b = static_cast<unsigned char>(utf8[i + 1]);
        if ((a == 0xC2 && b >= 0x80 && b < 0xA0) || utf8.substr(i).starts_with("\xEF\xBF\xBD")) {
            return true;
        }
    }
    return false;
}

} // namespace

std::string Printable(std::string_view text) {
    // Not UTF-8: the system's code page, as Windows reads the file; but
    // where that page has no character for its bytes, the bytes the file
    // holds, escaped, rather than characters it does not.
    const std::string decoded = Utf8FromSystemText(text);
    if (decoded != text && !HoldsNoCharacters(decoded)) {
        text = decoded;
    }
    std::string out;
    out.reserve(text.size());
    auto escape = [&out](unsigned char c) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        out += hex;
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t n = Utf8Sequence(text.substr(i));
        // C1 controls (U+0080..U+009F) drive some terminals as well.
        const bool c1 = n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if (n == 0 || (n == 1 && (c < 0x20 || c == 0x7F))) {
            escape(c);
            ++i;
        } else if (c1) {
            escape(c);
            escape(static_cast<unsigned char>(text[i + 1]));
            i += 2;
        } else {
            out.append(text, i, n);
            i += n;
        }
    }
    return out;
}

} // namespace dravenlox::workbench
