#include "printable.h"

#include <cstdio>

#include "system_text.h"
#include "utf8.h"

namespace dravenlox::workbench {

std::string Printable(std::string_view text) {
    // Not UTF-8: the system's code page, as Windows reads the file.
    const std::string decoded = Utf8FromSystemText(text);
    text = decoded;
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
