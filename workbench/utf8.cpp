/*
 * Validates UTF-8 one sequence at a time: Utf8Sequence measures and checks the sequence at the
 * front, and IsUtf8 steps through the text by those lengths, failing at the first zero.
 */
#include "utf8.h"

#include <cstdint>

namespace dravenlox::workbench {

std::size_t Utf8Sequence(std::string_view s) {
    // s must not be empty; IsUtf8 only calls this with i below the size.
    const auto lead = static_cast<unsigned char>(s[0]);
    std::size_t n = 0;
    std::uint32_t min = 0;
    if (lead < 0x80) {
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        n = 2;
        min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        n = 3;
        min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        n = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (s.size() < n) {
        return 0;
    }
    // 0x7F >> n keeps the lead's payload bits: lead 0xE2 with n=3 masks with 0x0F, leaving 0x2.
    std::uint32_t code = lead & (0x7FU >> n);
    for (std::size_t i = 1; i < n; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (c & 0x3FU);
    }
    // Rejects overlong forms (C0 80 decodes to 0, below 0x80), values past U+10FFFF, and
    // surrogates.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) {
        return 0;
    }
    return n;
}

bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = Utf8Sequence(text.substr(i));
        if (n == 0) {
            return false;
        }
        i += n;
    }
    return true;
}

} // namespace dravenlox::workbench
