/*
 * Converts a settings file's bytes to UTF-8 text for showing and back again, and sets one key in
 * that text. TextOfFile chooses its decoding from ini::EncodingOf: UTF-16 is converted after its
 * two-byte mark, and any other bytes are copied where they form a UTF-8 sequence, with each
 * invalid byte replaced. The returned kind records which case held, so the caller can tell how the
 * bytes were read. FileOfText turns edited text back into file bytes without a UTF-8 mark and with
 * CR LF line ends. WithSetting parses the text with ini::Parse and edits it at offsets taken from
 * the parsed views, leaving every other byte of the text as it was.
 */
#include "settings_text.h"

#include <cstdint>

#include "settings/ini_reader.h"

namespace dravenlox::standin {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

// Encodes one code point in 1 to 4 bytes, chosen by its size: for example, 0xE9 is below 0x800 and
// becomes 0xC3 (0xC0 | 0x03) followed by 0xA9 (0x80 | 0x29).
void AppendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A final odd byte is dropped, because the loop needs both bytes of a unit.
std::string FromUtf16(std::string_view bytes, bool big_endian) {
    std::string out;
    auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<std::uint32_t>(big_endian ? (a << 8 | b) : (b << 8 | a));
    };
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        std::uint32_t c = unit(i);
        // A high surrogate followed by a low one joins into one code point: 0xD83D then 0xDE00
        // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the low unit is skipped.
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
            const std::uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        // Only a surrogate left unpaired reaches this test, and it is shown as the replacement
        // character.
        if (c >= 0xD800 && c < 0xE000) {
            out += kReplacement;
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

// The length of the UTF-8 sequence at `i`, 0 when there is none.
std::size_t Sequence(std::string_view s, std::size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    const std::size_t n = lead < 0x80             ? 1
                          : (lead & 0xE0) == 0xC0 ? 2
                          : (lead & 0xF0) == 0xE0 ? 3
                          : (lead & 0xF8) == 0xF0 ? 4
                                                  : 0;
    // Rejects an unknown lead byte, a sequence that runs past the end, and the leads 0xC0 and
    // 0xC1, which could only start an overlong two-byte form.
    if (n == 0 || i + n > s.size() || (n == 2 && lead < 0xC2)) {
        return 0;
    }
    for (std::size_t k = 1; k < n; ++k) {
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return n;
}

// Where the line holding `at` ends (before its line end).
std::size_t LineEnd(std::string_view text, std::size_t at) {
    while (at < text.size() && text[at] != '\n' && text[at] != '\r') {
        ++at;
    }
    return at;
}

// Both views must point into the same buffer, since the result is the distance between their
// starts.
std::size_t Offset(std::string_view text, std::string_view part) {
    return static_cast<std::size_t>(part.data() - text.data());
}

} // namespace

ShownFile TextOfFile(std::string_view bytes) {
    switch (ini::EncodingOf(bytes)) {
    case ini::Encoding::Utf16LittleEndian:
        return {FromUtf16(bytes.substr(2), false), FileText::Utf16LittleEndian};
    case ini::Encoding::Utf16BigEndian:
        return {FromUtf16(bytes.substr(2), true), FileText::Utf16BigEndian};
    case ini::Encoding::Bytes:
        break;
    }
    ShownFile shown;
    // The kind starts from the mark and becomes NotUtf8 at the first invalid byte. Each invalid
    // byte gives one replacement and moves on by one byte.
    shown.kind = bytes.starts_with(ini::kUtf8Mark) ? FileText::Utf8Mark : FileText::Plain;
    shown.text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = Sequence(bytes, i);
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
        // A CR directly followed by LF is consumed as one line end. For example, "a\rb\n" becomes
        // "a\r\nb\r\n".
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
        }
        start = i + 1;
    }
    // Text after the last line end is kept without one being added.
    bytes.append(text, start, text.size() - start);
    return bytes;
}

std::string WithSetting(std::string_view text, std::string_view section, std::string_view key,
                        std::string_view value) {
    ini::Document doc;
    ini::Parse(text, doc);
    const std::string_view parsed = doc.text;
    // The new lines follow the text's own style: CR LF if it occurs anywhere, otherwise LF.
    const std::string line_end = text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
    std::string out(text);
    // The first section of the name, as the reader searches it.
    for (const ini::Section& s : doc.sections) {
        // Sections with no name are skipped. Only the first matching section is edited, because
        // every path through it returns.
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
                // A key written without '=' gets "=value" directly after its name.
                out.insert(Offset(parsed, k.name) + k.name.size(), "=" + std::string(value));
            }
            return out;
        }
        // After the section's last key, or its header.
        const std::string_view last = s.keys.empty() ? s.name : s.keys.back().name;
        const std::size_t end = LineEnd(parsed, Offset(parsed, last));
        const std::string line = std::string(key) + "=" + std::string(value);
        // If the anchor line is the text's last, the new line is appended with line ends before
        // and after it. Otherwise it goes just before that line's existing line end.
        if (end == out.size()) {
            out += line_end + line + line_end;
        } else {
            out.insert(end, line_end + line);
        }
        return out;
    }
    // With no matching section, a new section is added after a blank line: "a=1" with section S,
    // key k and value v becomes "a=1\n\n[S]\nk=v\n".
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
