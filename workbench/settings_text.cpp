#include "settings_text.h"

#include <cstdint>

#include "settings/ini_reader.h"

namespace dravenlox::standin {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

// Where the line holding `at` ends (before its line end).
std::size_t LineEnd(std::string_view text, std::size_t at) {
    while (at < text.size() && text[at] != '\n' && text[at] != '\r') {
        ++at;
    }
    return at;
}

std::size_t Offset(std::string_view text, std::string_view part) {
    return static_cast<std::size_t>(part.data() - text.data());
}

} // namespace

std::size_t Utf8Sequence(std::string_view s) {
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
    std::uint32_t code = lead & (0x7FU >> n);
    for (std::size_t i = 1; i < n; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (c & 0x3FU);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) {
        return 0;
    }
    return n;
}

ShownFile TextOfFile(std::string_view bytes) {
    ShownFile shown;
    switch (ini::EncodingOf(bytes)) {
    case ini::Encoding::Utf16LittleEndian:
        ini::AppendUtf16(bytes.substr(2), false, shown.text);
        shown.kind = FileText::Utf16LittleEndian;
        return shown;
    case ini::Encoding::Utf16BigEndian:
        ini::AppendUtf16(bytes.substr(2), true, shown.text);
        shown.kind = FileText::Utf16BigEndian;
        return shown;
    case ini::Encoding::Bytes:
        break;
    }
    shown.kind = bytes.starts_with(ini::kUtf8Mark) ? FileText::Utf8Mark : FileText::Plain;
    shown.text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = Utf8Sequence(bytes.substr(i));
        if (n == 0) {
            shown.text += kReplacement;
            shown.kind = FileText::NotUtf8;
            ++i;
        } else {
            shown.text.append(bytes, i, n);
            i += n;
        }
    }
    return shown;
}

std::string FileOfText(std::string_view text) {
    if (text.starts_with(ini::kUtf8Mark)) {
        text.remove_prefix(ini::kUtf8Mark.size());
    }
    // One pass, line by line: CR LF stays, a CR or an LF alone becomes one.
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 16);
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            continue;
        }
        bytes.append(text, start, i - start);
        bytes += "\r\n";
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
        }
        start = i + 1;
    }
    bytes.append(text, start, text.size() - start);
    return bytes;
}

std::string WithSetting(std::string_view text, std::string_view section, std::string_view key,
                        std::string_view value) {
    ini::Document doc;
    ini::Parse(text, doc);
    const std::string_view parsed = doc.text;
    const std::string line_end = text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
    std::string out(text);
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
                out.replace(Offset(parsed, k.value), k.value.size(), value);
            } else {
                out.insert(Offset(parsed, k.name) + k.name.size(), "=" + std::string(value));
            }
            return out;
        }
        // After the section's last key, or its header.
        const std::string_view last = s.keys.empty() ? s.name : s.keys.back().name;
        const std::size_t end = LineEnd(parsed, Offset(parsed, last));
        const std::string line = std::string(key) + "=" + std::string(value);
        if (end == out.size()) {
            out += line_end + line + line_end;
        } else {
            out.insert(end, line_end + line);
        }
        return out;
    }
    if (!out.empty() && out.back() != '\n' && out.back() != '\r') {
        out += line_end;
    }
    if (!out.empty()) {
        out += line_end;
    }
    out += "[" + std::string(section) + "]" + line_end + std::string(key) + "=" +
           std::string(value) + line_end;
    return out;
}

} // namespace dravenlox::standin
