/*
 * Implements the format rules declared beside it: encoding by leading mark, trimming, line kinds
 * and header names. Each is a pure function of its text.
 */
#include "settings/ini_format.h"

#include <algorithm>

namespace dravenlox::ini {

Encoding EncodingOf(std::string_view bytes) {
    if (bytes.starts_with(kUtf16LittleEndianMark)) {
        return Encoding::Utf16LittleEndian;
    }
    if (bytes.starts_with(kUtf16BigEndianMark)) {
        return Encoding::Utf16BigEndian;
    }
    return Encoding::Bytes;
}

std::string_view NextLine(std::string_view& rest) {
    return NextLine<char>(rest);
}

bool IsBlank(char c) {
    const auto u = static_cast<unsigned char>(c);
    // The range '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage return.
    return u == ' ' || (u >= '\t' && u <= '\r') || u == 0x1A;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

LineKind KindOfLine(std::string_view trimmed) {
    if (trimmed.empty()) {
        return LineKind::Blank;
    }
    switch (trimmed.front()) {
    case ';':
        return LineKind::Comment;
    case '[':
        return LineKind::Header;
    default:
        return LineKind::Key;
    }
}

std::string_view HeaderName(std::string_view trimmed) {
    const std::size_t close = trimmed.find(']');
    // substr(1, close - 1) takes what lies between '[' and ']'. For "[ Key ]", close is 6, giving
    // " Key " and then "Key". With no ']', npos takes the rest of the line.
    return Trim(trimmed.substr(1, close == std::string_view::npos ? close : close - 1));
}

bool MeantAsComment(std::string_view trimmed) {
    return trimmed.starts_with('#');
}

} // namespace dravenlox::ini
