#include "settings_text.h"

#include <algorithm>
#include <cstdint>

#include "settings/ini_reader.h"
#include "utf8.h"

namespace dravenlox::workbench {
namespace {

// Where the line holding `at` ends (before its line end).
std::size_t LineEnd(std::string_view text, std::size_t at) {
    std::string_view rest = text.substr(at);
    return at + ini::NextLine(rest).size();
}

std::size_t Offset(std::string_view text, std::string_view part) {
    return static_cast<std::size_t>(part.data() - text.data());
}

// The first line end in `text`, CR LF where there is none.
template <typename Char> std::string FirstLineEnd(std::basic_string_view<Char> text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == Char('\n')) {
            return "\n";
        }
        if (text[i] == Char('\r')) {
            return i + 1 < text.size() && text[i + 1] == Char('\n') ? "\r\n" : "\r";
        }
    }
    return "\r\n";
}

// A UTF-16 file's units after its mark, in the machine's order.
std::u16string UnitsOf(std::string_view bytes, bool big_endian) {
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        const auto a = static_cast<unsigned char>(bytes[2 * i]);
        const auto b = static_cast<unsigned char>(bytes[2 * i + 1]);
        units[i] = static_cast<char16_t>(big_endian ? (a << 8 | b) : (b << 8 | a));
    }
    return units;
}

// How many UTF-16 units the UTF-8 text takes: one a character, two beyond
// the basic plane.
std::size_t UnitCount(std::string_view utf8) {
    std::size_t n = 0;
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        n += (u & 0xC0U) != 0x80U ? 1U : 0U;
        n += u >= 0xF0U ? 1U : 0U;
    }
    return n;
}

// UTF-8 text as UTF-16 bytes in the file's order.
std::string Utf16Bytes(std::string_view utf8, bool big_endian) {
    std::string out;
    auto put = [&](std::uint32_t unit) {
        const auto high = static_cast<char>(unit >> 8);
        const auto low = static_cast<char>(unit & 0xFFU);
        out += big_endian ? high : low;
        out += big_endian ? low : high;
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t n = std::max<std::size_t>(Utf8Sequence(utf8.substr(i)), 1);
        auto code = static_cast<std::uint32_t>(static_cast<unsigned char>(utf8[i]));
        if (n > 1) {
            code &= 0x7FU >> n;
            for (std::size_t k = 1; k < n; ++k) {
                code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3FU);
            }
        }
        if (code >= 0x10000) {
            put(0xD800 + ((code - 0x10000) >> 10));
            put(0xDC00 + ((code - 0x10000) & 0x3FFU));
        } else {
            put(code);
        }
        i += n;
    }
    return out;
}

// One change to a text: `length` characters from `offset` become `insert`.
struct Edit {
    std::size_t offset = 0;
    std::size_t length = 0;
    std::string insert;
};

// Where the reader finds section/key in `text`, and the edit that sets it.
Edit SettingEdit(std::string_view text, std::string_view section, std::string_view key,
                 std::string_view value, const std::string& line_end) {
    ini::Document doc;
    ini::Parse(text, doc);
    const std::string_view parsed = doc.text;
    const std::string line = std::string(key) + "=" + std::string(value);
    // The first section of the name, as the reader searches it.
    for (const ini::Section& s : doc.sections) {
        if (s.name.empty() || !ini::SameName(s.name, section)) {
            continue;
        }
        for (const ini::Key& k : s.keys) {
            if (!ini::SameName(k.name, key)) {
                continue;
            }
            if (k.has_value) {
                // A number written over a number takes only its characters:
                // what follows it on the line ("3 ; three") is the author's.
                const ini::IntegerText old = ini::ReadInteger(k.value);
                const ini::IntegerText now = ini::ReadInteger(value);
                const bool numbers = old.digits && now.digits && now.used == value.size() &&
                                     k.value.front() != '"' && k.value.front() != '\'';
                return {Offset(parsed, k.value), numbers ? old.used : k.value.size(),
                        std::string(value)};
            }
            return {Offset(parsed, k.name) + k.name.size(), 0, "=" + std::string(value)};
        }
        // After the section's last key, or its header.
        const std::string_view last = s.keys.empty() ? s.name : s.keys.back().name;
        const std::size_t end = LineEnd(parsed, Offset(parsed, last));
        if (end == text.size()) {
            return {end, 0, line_end + line + line_end};
        }
        return {end, 0, line_end + line};
    }
    // A new section at the end, a blank line before it.
    std::string insert;
    if (!text.empty() && text.back() != '\n' && text.back() != '\r') {
        insert += line_end;
    }
    if (!text.empty()) {
        insert += line_end;
    }
    insert += "[" + std::string(section) + "]" + line_end + line + line_end;
    return {text.size(), 0, insert};
}

} // namespace

FileLayout LayoutOf(std::string_view bytes) {
    FileLayout layout;
    layout.encoding = ini::EncodingOf(bytes);
    if (layout.encoding != ini::Encoding::Bytes) {
        // The lines of the units, as the reader splits them, in bytes.
        const std::u16string units =
            UnitsOf(bytes.substr(2), layout.encoding == ini::Encoding::Utf16BigEndian);
        std::u16string_view rest = units;
        layout.line_end = FirstLineEnd(rest);
        while (!rest.empty()) {
            const std::size_t start = units.size() - rest.size();
            const std::u16string_view line = ini::NextLine(rest);
            layout.lines.push_back({2 + 2 * start, 2 + 2 * (start + line.size()),
                                    2 + 2 * (units.size() - rest.size())});
        }
        layout.utf8 = false;
        return layout;
    }
    layout.utf8_mark = bytes.starts_with(ini::kUtf8Mark);
    for (std::size_t i = 0; i < bytes.size() && layout.utf8;) {
        const std::size_t n = Utf8Sequence(bytes.substr(i));
        layout.utf8 = n > 0;
        i += n;
    }
    layout.line_end = FirstLineEnd(bytes);
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const std::size_t start = bytes.size() - rest.size();
        const std::string_view line = ini::NextLine(rest);
        layout.lines.push_back({start, start + line.size(), bytes.size() - rest.size()});
    }
    return layout;
}

std::string FileOfText(std::string_view text) {
    if (text.starts_with(ini::kUtf8Mark)) {
        text.remove_prefix(ini::kUtf8Mark.size());
    }
    // Line by line, as the reader splits them: each ends in CR LF.
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 16);
    while (!text.empty()) {
        const std::size_t before = text.size();
        const std::string_view line = ini::NextLine(text);
        bytes += line;
        if (line.size() < before) {
            bytes += "\r\n";
        }
    }
    return bytes;
}

std::string WithSetting(std::string_view bytes, std::string_view section, std::string_view key,
                        std::string_view value) {
    const ini::Encoding encoding = ini::EncodingOf(bytes);
    std::string out(bytes);
    if (encoding == ini::Encoding::Bytes) {
        const Edit edit = SettingEdit(bytes, section, key, value, FirstLineEnd(bytes));
        return out.replace(edit.offset, edit.length, edit.insert);
    }
    // UTF-16: the edit is found in the text, and made in its units. Every
    // other unit, a lone surrogate or a half unit at the end among them,
    // stays as it was.
    const bool big = encoding == ini::Encoding::Utf16BigEndian;
    std::string text;
    ini::AppendUtf16(bytes.substr(2), big, text);
    const std::u16string units = UnitsOf(bytes.substr(2), big);
    const Edit edit =
        SettingEdit(text, section, key, value, FirstLineEnd(std::u16string_view(units)));
    const std::size_t from = 2 + 2 * UnitCount(std::string_view(text).substr(0, edit.offset));
    const std::size_t length =
        2 * UnitCount(std::string_view(text).substr(edit.offset, edit.length));
    return out.replace(from, length, Utf16Bytes(edit.insert, big));
}

BeyondAscii FindBeyondAscii(std::string_view bytes) {
    BeyondAscii found;
    std::string converted;
    std::string_view text = bytes;
    if (const ini::Encoding encoding = ini::EncodingOf(bytes); encoding != ini::Encoding::Bytes) {
        ini::AppendUtf16(bytes.substr(2), encoding == ini::Encoding::Utf16BigEndian, converted);
        text = converted;
    }
    if (text.starts_with(ini::kUtf8Mark)) {
        text.remove_prefix(ini::kUtf8Mark.size());
    }
    for (std::uint32_t number = 1; !text.empty() && found.read == 0; ++number) {
        const std::string_view line = ini::Trim(ini::NextLine(text));
        if (std::none_of(line.begin(), line.end(), [](char c) { return (c & 0x80) != 0; })) {
            continue;
        }
        ini::LineKind kind = ini::KindOfLine(line);
        if (ini::MeantAsComment(line)) {
            kind = ini::LineKind::Comment;
        }
        if (found.first == 0) {
            found = {number, kind, 0, ini::LineKind::Blank};
        }
        if (kind != ini::LineKind::Comment) {
            found.read = number;
            found.read_kind = kind;
        }
    }
    return found;
}

} // namespace dravenlox::workbench
