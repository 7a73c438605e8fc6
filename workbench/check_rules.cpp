#include "check_rules.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "settings/ini_divergences.h"

namespace dravenlox::workbench {
namespace {

using Warnings = std::vector<Warning>;
using Id = WarningId;

using Kind = WarningArgument::Kind;

WarningArgument Argument(const char* name, Kind kind, std::int64_t number, std::string text = {},
                         std::vector<std::int32_t> numbers = {}) {
    WarningArgument a;
    a.name = name;
    a.kind = kind;
    a.number = number;
    a.text = std::move(text);
    a.numbers = std::move(numbers);
    return a;
}

WarningArgument KeyArgument(const char* name, std::int32_t code) {
    return Argument(name, Kind::Key, code);
}

WarningArgument FileTextArgument(const char* name, std::string_view file_text) {
    return Argument(name, Kind::FileText, 0, std::string(file_text));
}

WarningArgument PositionsArgument(const char* name, std::vector<std::int32_t> positions) {
    return Argument(name, Kind::Positions, 0, {}, std::move(positions));
}

std::string SettingPath(const SettingRow& row) {
    return std::string(row.section) + "/" + row.key;
}

const SettingRow& Row(std::int32_t PluginSettings::*field) {
    return RowOf(field);
}

// The first section of a name, as the reader searches it; null when the
// file has none.
const ini::Section* FirstSection(const ini::Document& doc, std::string_view name) {
    for (const ini::Section& s : doc.sections) {
        if (!s.name.empty() && ini::SameName(s.name, name)) {
            return &s;
        }
    }
    return nullptr;
}

// The line of the key the reader finds for section/key; 0 when there is none.
std::uint32_t LineOf(const ini::Document& doc, std::string_view section, std::string_view key) {
    if (const ini::Section* s = FirstSection(doc, section)) {
        for (const ini::Key& k : s->keys) {
            if (ini::SameName(k.name, key)) {
                return k.line;
            }
        }
    }
    return 0;
}
std::uint32_t LineOf(const ini::Document& doc, const SettingRow& row) {
    return LineOf(doc, row.section, row.key);
}

// The value of section/key as written, beyond what any buffer of the
// module's holds.
std::string ValueAsWritten(const ini::Document& doc, const char* section, std::string_view key) {
    char value[256];
    ini::GetString(doc, section, key, "", value, sizeof value);
    return value;
}

// C0 controls and DEL, but for the blanks a text file holds (tab, the line
// ends, form feed) and the old ^Z end-of-file mark.
constexpr bool IsControl(unsigned char c) {
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r' &&
            c != 0x1A) ||
           c == 0x7F;
}

// NUL bytes in a file read byte by byte: UTF-16 without its mark, or no
// text at all. In UTF-16 the NULs are the high bytes of ASCII characters
// (of line ends and '=' at least, whatever the script of the rest): they
// stand at odd places in little-endian and even ones in big-endian, each
// beside a character of plain text. In a program or a picture they stand
// anywhere, beside anything.
Id NulBytes(std::string_view bytes) {
    const auto text = [](unsigned char c) {
        return (c >= 0x20 && c < 0x7F) || c == '\t' || c == '\r' || c == '\n';
    };
    std::size_t little = 0; // NULs at odd places, with text before them
    std::size_t big = 0;    // NULs at even places, with text after them
    std::size_t nuls = 0;
    const std::size_t looked_at = std::min<std::size_t>(bytes.size() & ~std::size_t{1}, 4096);
    for (std::size_t i = 0; i < looked_at; ++i) {
        if (bytes[i] != '\0') {
            continue;
        }
        ++nuls;
        const auto other = static_cast<unsigned char>(bytes[i % 2 == 0 ? i + 1 : i - 1]);
        if (text(other)) {
            ++(i % 2 == 0 ? big : little);
        }
    }
    if (nuls >= 2 && little * 10 >= nuls * 9) {
        return Id::LooksUtf16LittleEndian;
    }
    if (nuls >= 2 && big * 10 >= nuls * 9) {
        return Id::LooksUtf16BigEndian;
    }
    return Id::HoldsNul;
}

// A picture or a program under the wrong name: one word, not a warning for
// every line of noise in it; nothing more is looked at.
bool NotText(const CheckInput& in, Warnings& w) {
    const bool utf16 = ini::EncodingOf(in.bytes) != ini::Encoding::Bytes;
    // The file's bytes, or its text when it is UTF-16.
    const std::string_view text = utf16 ? std::string_view(in.doc.text) : in.bytes;
    if (!utf16 && text.find('\0') != std::string_view::npos) {
        w.push_back({NulBytes(text), 0, {}});
        return false;
    }
    // A table, so that a file of megabytes is counted quickly.
    static constexpr std::array<std::uint8_t, 256> kControl = [] {
        std::array<std::uint8_t, 256> table{};
        for (unsigned c = 0; c < table.size(); ++c) {
            table[c] = IsControl(static_cast<unsigned char>(c)) ? 1 : 0;
        }
        return table;
    }();
    std::size_t controls = 0;
    for (const char c : text) {
        controls += kControl[static_cast<unsigned char>(c)];
    }
    if (controls > 0 && controls * 20 > text.size()) {
        w.push_back({utf16 ? Id::ControlCharacters : Id::ControlBytes,
                     0,
                     {NumberArgument("count", static_cast<std::int64_t>(controls)),
                      NumberArgument("size", static_cast<std::int64_t>(text.size()))}});
        return false;
    }
    return true;
}

// A name as the reader takes it: up to a NUL in it.
std::string_view UpToNul(std::string_view name) {
    return name.substr(0, name.find('\0'));
}

// What Windows reads otherwise than the author most likely meant.
bool ReadOtherwise(const CheckInput& in, Warnings& w) {
    const ini::Divergences d = ini::FindDivergences(in.bytes, in.doc);
    if (d.big_endian) {
        w.push_back({Id::BigEndian, 0, {}});
    }
    if (!d.header_after_mark.empty()) {
        // The header, without whatever follows its ']'.
        std::string_view header = d.header_after_mark;
        header = header.substr(0, std::min(header.find(']'), header.size() - 1) + 1);
        w.push_back({Id::MarkBeforeHeader, 1, {FileTextArgument("header", header)}});
    }
    for (const ini::HeaderLine& line : d.unclosed) {
        w.push_back({Id::UnclosedHeader,
                     static_cast<std::uint32_t>(line.number),
                     {NumberArgument("line", static_cast<std::int64_t>(line.number)),
                      QuotedArgument("text", line.text),
                      FileTextArgument("name", UpToNul(ini::HeaderName(line.text)))}});
    }
    return true;
}

// Full-width forms of ASCII characters, as a Japanese keyboard types them:
// U+FF01..U+FF5E for '!'..'~' and U+3000 for the space, in UTF-8 (and
// UTF-16 files, which our reader hands on as UTF-8); in code page 932 the
// digits, letters, the space and the signs a setting is written with. Each
// is made plain; false when there was none.
bool PlainFromFullWidth(std::string_view text, std::string& plain) {
    // Code page 932's full-width signs, by their second byte after 0x81.
    constexpr std::pair<unsigned, char> kSigns932[] = {
        {0x40, ' '}, {0x81, '='}, {0x6D, '['}, {0x6E, ']'}, {0x7B, '+'}, {0x7C, '-'}, {0x44, '.'},
    };
    bool any = false;
    plain.clear();
    for (std::size_t i = 0; i < text.size();) {
        const auto a = static_cast<unsigned char>(text[i]);
        const auto b = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0U;
        const auto c = i + 2 < text.size() ? static_cast<unsigned char>(text[i + 2]) : 0U;
        const auto sign = std::find_if(std::begin(kSigns932), std::end(kSigns932),
                                       [b](const auto& s932) { return s932.first == b; });
        std::size_t used = 0;
        if (a == 0xEF && ((b == 0xBC && c >= 0x81) || (b == 0xBD && c <= 0x9E && c >= 0x80))) {
            // U+FF01..U+FF5E stand for '!'..'~'.
            const unsigned code = ((b & 0x03U) << 6) | (c & 0x3FU); // low byte of U+FFxx
            plain += static_cast<char>(code + 0x20);
            used = 3;
        } else if (a == 0xE3 && b == 0x80 && c == 0x80) {
            plain += ' '; // U+3000
            used = 3;
        } else if (a == 0x82 && ((b >= 0x4F && b <= 0x58) || (b >= 0x60 && b <= 0x79) ||
                                 (b >= 0x81 && b <= 0x9A))) {
            plain += static_cast<char>(
                b <= 0x58 ? '0' + (b - 0x4F) : (b <= 0x79 ? 'A' + (b - 0x60) : 'a' + (b - 0x81)));
            used = 2;
        } else if (a == 0x81 && sign != std::end(kSigns932)) {
            plain += sign->second;
            used = 2;
        }
        if (used == 0) {
            plain += static_cast<char>(a);
            ++i;
        } else {
            i += used;
            any = true;
        }
    }
    return any;
}

// Whether the full-width characters of `text` were all spaces: what is
// meant is then written in plain characters, but for its blanks.
bool OnlySpacesFullWidth(std::string_view text, std::string_view plain) {
    std::string spaced(text);
    for (const std::string_view space :
         {std::string_view("\xE3\x80\x80"), std::string_view("\x81\x40")}) {
        for (std::size_t at = spaced.find(space); at != std::string::npos;
             at = spaced.find(space, at + 1)) {
            spaced.replace(at, space.size(), " ");
        }
    }
    return spaced == plain;
}

std::string Upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

// A number's text that reads otherwise than it looks: text after the
// number, no number at all, or one too large for the reader. Only the
// first characters of a value are read as a number (kIntegerTextLength).
void NumberText(std::string setting, std::string_view text, std::uint32_t line, Warnings& w) {
    if (text.empty()) {
        return;
    }
    const ini::IntegerText n = ini::ReadInteger(text.substr(0, ini::kIntegerTextLength));
    std::string plain;
    const bool full_width = PlainFromFullWidth(text, plain);
    const std::string meant(ini::Trim(plain));
    if (const ini::IntegerText m = ini::ReadInteger(meant);
        full_width && m.digits && m.used == meant.size()) {
        // Typed on a Japanese keyboard: what is meant is plain to see.
        w.push_back({OnlySpacesFullWidth(text, plain) ? Id::FullWidthSpace : Id::FullWidthNumber,
                     line,
                     {NameArgument("setting", std::move(setting)), QuotedArgument("value", text),
                      QuotedArgument("plain", meant), NumberArgument("read", n.value)}});
        return;
    }
    Id id{};
    if (!n.digits) {
        id = Id::NoNumber;
    } else if (n.wrapped) {
        id = Id::NumberTooLarge;
    } else if (n.used == ini::kIntegerTextLength && text.size() > ini::kIntegerTextLength) {
        // The digits run on past what is read: it is the length that
        // cuts the number, not text after it.
        id = Id::NumberTooLong;
    } else if (n.used < text.size()) {
        id = Id::TextAfterNumber;
    } else {
        return;
    }
    w.push_back({id,
                 line,
                 {NameArgument("setting", std::move(setting)), QuotedArgument("value", text),
                  NumberArgument("read", n.value)}});
    if (id == Id::NumberTooLong) {
        w.back().arguments.push_back(
            NumberArgument("length", static_cast<std::int64_t>(ini::kIntegerTextLength)));
    }
}

bool Numbers(const CheckInput& in, Warnings& w) {
    for (const SettingRow& row : kSettingRows) {
        if (row.kind != SettingKind::TurnKey && row.kind != SettingKind::Table) {
            NumberText(SettingPath(row), ValueAsWritten(in.doc, row.section, row.key),
                       LineOf(in.doc, row), w);
        }
    }
    return true;
}

// Counts and indices as written, before the module made them safe.
bool Counts(const CheckInput& in, Warnings& w) {
    for (const SettingRow& row : kSettingRows) {
        if (row.kind != SettingKind::Count) {
            continue;
        }
        const std::int32_t raw = ini::GetInt(in.doc, row.section, row.key, 0);
        if (raw < row.lowest || raw > row.highest) {
            w.push_back({raw < row.lowest ? Id::NegativeCount : Id::CountAboveMost,
                         LineOf(in.doc, row),
                         {NameArgument("setting", SettingPath(row)), NumberArgument("value", raw),
                          NumberArgument("most", row.highest)}});
        }
    }
    // Counts that read as 0 on both sides strand the author at off.
    const SettingRow& left = Row(&PluginSettings::LeftKeySw);
    const SettingRow& right = Row(&PluginSettings::RightKeySw);
    if (in.settings.LeftKeySw == 0 && in.settings.RightKeySw == 0) {
        w.push_back({Id::NoPositions,
                     std::max(LineOf(in.doc, left), LineOf(in.doc, right)),
                     {NameArgument("left", SettingPath(left)),
                      NameArgument("right", SettingPath(right)), NumberArgument("count", 0)}});
    }
    return true;
}

bool Elements(const CheckInput& in, Warnings& w) {
    for (const SettingRow& row : kSettingRows) {
        if (row.kind != SettingKind::Element) {
            continue;
        }
        const std::int32_t index = ini::GetInt(in.doc, row.section, row.key, 0);
        if (index < row.lowest || index > row.highest) {
            w.push_back({Id::ElementOutside,
                         LineOf(in.doc, row),
                         {NameArgument("setting", SettingPath(row)), NumberArgument("value", index),
                          NumberArgument("last", row.highest)}});
        }
    }
    return true;
}

bool Sounds(const CheckInput& in, Warnings& w) {
    const PluginSettings& s = in.settings;
    if (s.KeyClSound == s.KeyOpSound) {
        const SettingRow& open = Row(&PluginSettings::KeyOpSound);
        w.push_back(
            {Id::SoundsShareElement,
             LineOf(in.doc, open),
             {NameArgument("off", SettingPath(Row(&PluginSettings::KeyClSound))),
              NameArgument("other", SettingPath(open)), NumberArgument("index", s.KeyOpSound)}});
    }
    return true;
}

// A turn-key value that names no key: why it was most likely meant as one
// and what to write instead, where there is telling.
Warning KeyNameWarning(const SettingRow& row, std::string_view value) {
    Warning w{Id::NoKeyName,
              0,
              {NameArgument("setting", SettingPath(row)), QuotedArgument("value", value),
               KeyArgument("default", row.fallback)}};
    const std::size_t blank = value.find_first_of(" \t");
    std::string plain;
    if (blank != std::string_view::npos && KeyCodeFromName(value.substr(0, blank))) {
        w.id = Id::TextAfterKeyName;
        w.arguments.push_back(QuotedArgument("first", value.substr(0, kKeyNameBuffer - 1)));
    } else if (PlainFromFullWidth(value, plain)) {
        const std::string meant = Upper(std::string(ini::Trim(plain)));
        if (KeyCodeFromName(meant)) {
            w.id = OnlySpacesFullWidth(value, plain) ? Id::FullWidthSpaceKeyName
                                                     : Id::FullWidthKeyName;
            w.arguments.push_back(QuotedArgument("plain", meant));
        }
    } else if (const std::string upper = Upper(std::string(value)); KeyCodeFromName(upper)) {
        w.id = Id::LowerCaseKeyName;
        w.arguments.push_back(QuotedArgument("upper", upper));
    }
    return w;
}

bool TurnKeyNames(const CheckInput& in, Warnings& w) {
    const struct {
        const SettingRow& row;
        bool named;
    } turns[] = {{Row(&PluginSettings::TurnLeft), in.turn_keys.left_named.has_value()},
                 {Row(&PluginSettings::TurnRight), in.turn_keys.right_named.has_value()}};
    for (const auto& turn : turns) {
        // The value as written, beyond the three characters the module reads.
        const std::string value = ValueAsWritten(in.doc, turn.row.section, turn.row.key);
        if (!turn.named && !value.empty()) {
            w.push_back(KeyNameWarning(turn.row, value));
            w.back().line = LineOf(in.doc, turn.row);
        }
    }
    return true;
}

bool TurnKeysShared(const CheckInput& in, Warnings& w) {
    const TurnKeys& keys = in.turn_keys;
    const SettingRow& right = Row(&PluginSettings::TurnRight);
    if (keys.right_named && !keys.right_taken) {
        w.push_back(
            {Id::RightKeyOnLeftCode,
             LineOf(in.doc, right),
             {NameArgument("setting", SettingPath(right)), QuotedArgument("value", keys.right_text),
              KeyArgument("default", right.fallback)}});
    }
    if (in.settings.TurnLeft == in.settings.TurnRight) {
        w.push_back({Id::TurnKeysAlike,
                     LineOf(in.doc, Row(&PluginSettings::TurnLeft)),
                     {KeyArgument("key", in.settings.TurnLeft)}});
    }
    return true;
}

// The section of the module's that a section of the file is, if any, and
// whether it is one of positions.
struct KnownSection {
    const char* name = nullptr;
    const SettingRow* table = nullptr; // a section of positions
};

KnownSection FindSection(std::string_view name) {
    for (const SettingRow& row : kSettingRows) {
        if (ini::SameName(name, row.section)) {
            return {row.section, row.kind == SettingKind::Table ? &row : nullptr};
        }
    }
    return {};
}

// A line never read that a Japanese keyboard made so: full-width brackets,
// '=' or letters, which are other characters to Windows, where the plain
// form is a section header or a setting the module reads. None otherwise.
std::optional<Warning> FullWidthLine(const ini::Key& key) {
    // Full-width characters in the value alone are not why a key is
    // never read.
    std::string plain;
    if (!PlainFromFullWidth(key.name, plain)) {
        return std::nullopt;
    }
    const std::string text = key.has_value ? std::string(key.name) + "=" + std::string(key.value)
                                           : std::string(key.name);
    PlainFromFullWidth(text, plain);
    const std::string meant(ini::Trim(plain));
    const std::vector<WarningArgument> arguments = {NumberArgument("line", key.line),
                                                    QuotedArgument("text", text),
                                                    QuotedArgument("plain", meant)};
    if (ini::KindOfLine(meant) == ini::LineKind::Header &&
        FindSection(ini::HeaderName(meant)).name != nullptr) {
        return Warning{Id::FullWidthHeader, key.line, arguments};
    }
    const std::string_view name = ini::Trim(std::string_view(meant).substr(0, meant.find('=')));
    const bool setting =
        std::any_of(std::begin(kSettingRows), std::end(kSettingRows), [&](const SettingRow& row) {
            return ini::SameName(name, row.key) && row.key[0] != 0;
        });
    if (setting || PositionOfKey(name)) {
        return Warning{Id::FullWidthKey, key.line, arguments};
    }
    return std::nullopt;
}

// Keys before the first header, which no question reaches.
void KeysBeforeSections(const ini::Section& nameless, Warnings& w) {
    for (const ini::Key& key : nameless.keys) {
        if (auto full_width = FullWidthLine(key)) {
            w.push_back(std::move(*full_width));
            continue;
        }
        // A byte order mark on line 1 belongs to that line's key.
        std::string_view name = key.name;
        if (name.starts_with(ini::kUtf8Mark)) {
            name = ini::Trim(name.substr(ini::kUtf8Mark.size()));
        }
        const ini::LineKind kind = ini::KindOfLine(name);
        if (kind == ini::LineKind::Key && !ini::MeantAsComment(name)) {
            w.push_back({Id::KeyBeforeSection, key.line, {QuotedArgument("name", name)}});
        }
    }
}

// A key written again in its section: only the first is read.
Warning KeyAgain(const char* section, const ini::Key& key, std::uint32_t first) {
    return {Id::KeyAgain,
            key.line,
            {NameArgument("section", section), QuotedArgument("name", key.name),
             NumberArgument("line", key.line), NumberArgument("first", first)}};
}

// Keys beyond the count: one word for them all, their numbers by runs, so
// that thousands of them take one line.
void BeyondCount(const char* name, const std::string& setting, std::int32_t count,
                 const std::vector<const ini::Key*>& keys, Warnings& w) {
    if (keys.size() == 1) {
        w.push_back({Id::PositionBeyondCount,
                     keys.front()->line,
                     {NameArgument("section", name), QuotedArgument("name", keys.front()->name),
                      NumberArgument("count", count), NameArgument("setting", setting)}});
    } else if (!keys.empty()) {
        // Each position once, though its key be written twice.
        std::vector<std::int32_t> positions;
        for (const ini::Key* key : keys) {
            positions.push_back(*PositionOfKey(key->name));
        }
        std::sort(positions.begin(), positions.end());
        positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
        if (positions.size() == 1) {
            BeyondCount(name, setting, count, {keys.front()}, w);
            return;
        }
        w.push_back({Id::PositionsBeyondCount,
                     keys.front()->line,
                     {NameArgument("section", name), PositionsArgument("positions", positions),
                      NumberArgument("count", count), NameArgument("setting", setting)}});
    }
}

// The keys of a position section: numbers the module reads, or not.
void PositionKeys(const CheckInput& in, const ini::Section& section, const SettingRow& table,
                  Warnings& w) {
    const char* name = table.section;
    const std::int32_t count = in.settings.*table.count;
    // The line of the first key of each number, which is the one read.
    std::vector<std::uint32_t> first(static_cast<std::size_t>(count) + 1);
    std::vector<const ini::Key*> beyond;
    for (const ini::Key& key : section.keys) {
        const std::optional<std::int32_t> n = PositionOfKey(key.name);
        if (ini::MeantAsComment(key.name)) {
            continue;
        }
        if (auto full_width = FullWidthLine(key); !n && full_width) {
            w.push_back(std::move(*full_width));
        } else if (!n) {
            w.push_back({Id::PositionKeyNotNumber,
                         key.line,
                         {NameArgument("section", name), QuotedArgument("name", key.name)}});
        } else if (*n > count) {
            beyond.push_back(&key);
        } else if (const std::uint32_t seen = first[static_cast<std::size_t>(*n)]; seen != 0) {
            w.push_back(KeyAgain(name, key, seen));
        } else {
            first[static_cast<std::size_t>(*n)] = key.line;
            NumberText("[" + std::string(name) + "] " + std::string(key.name),
                       ValueAsWritten(in.doc, name, key.name), key.line, w);
        }
    }
    BeyondCount(name, SettingPath(RowOf(table.count)), count, beyond, w);
}

// The keys of a section of settings: each known, and each once.
void SettingKeys(const ini::Section& section, const char* name, Warnings& w) {
    std::vector<std::pair<const char*, std::uint32_t>> first;
    for (const ini::Key& key : section.keys) {
        if (ini::MeantAsComment(key.name)) {
            continue;
        }
        const SettingRow* known = FindRow(name, key.name);
        if (auto full_width = FullWidthLine(key); known == nullptr && full_width) {
            w.push_back(std::move(*full_width));
            continue;
        }
        if (known == nullptr) {
            w.push_back({Id::KeyNeverRead,
                         key.line,
                         {NameArgument("section", name), QuotedArgument("name", key.name)}});
            continue;
        }
        const auto seen = std::find_if(first.begin(), first.end(),
                                       [&](const auto& f) { return f.first == known->key; });
        if (seen != first.end()) {
            w.push_back(KeyAgain(name, key, seen->second));
        } else {
            first.emplace_back(known->key, key.line);
        }
    }
}

// What in the file the module never reads.
bool NeverRead(const CheckInput& in, Warnings& w) {
    std::vector<const char*> seen;
    for (const ini::Section& section : in.doc.sections) {
        if (section.line == 0) {
            KeysBeforeSections(section, w);
            continue;
        }
        const KnownSection known = FindSection(section.name);
        if (known.name == nullptr) {
            w.push_back(
                {Id::SectionNeverRead, section.line, {FileTextArgument("name", section.name)}});
        } else if (std::find(seen.begin(), seen.end(), known.name) != seen.end()) {
            w.push_back({Id::SectionAgain, section.line, {FileTextArgument("name", section.name)}});
        } else if (seen.push_back(known.name); known.table != nullptr) {
            PositionKeys(in, section, *known.table, w);
        } else {
            SettingKeys(section, known.name, w);
        }
    }
    return true;
}

// Positions without a value are worth a word only where the author has
// begun to give that side's values: without its section, every position
// shows its number, as documented, and that is most likely what is meant.
bool PositionsWithoutValue(const CheckInput& in, Warnings& w) {
    for (const CheckedSetting& value : in.values) {
        if (value.row->kind != SettingKind::Table) {
            continue;
        }
        const ini::Section* present = FirstSection(in.doc, value.row->section);
        if (present != nullptr && !value.missing.empty()) {
            w.push_back({value.row->fallback < 0 ? Id::LeftPositionsWithoutValue
                                                 : Id::RightPositionsWithoutValue,
                         present->line,
                         {NameArgument("section", value.row->section),
                          PositionsArgument("positions", value.missing)}});
        }
    }
    return true;
}

// The rules in the order their warnings are listed. A rule that finds the
// file is no settings file at all ends the in.
using Rule = bool (*)(const CheckInput&, Warnings&);
constexpr Rule kRules[] = {
    NotText, ReadOtherwise, Numbers,        Counts,    Elements,
    Sounds,  TurnKeyNames,  TurnKeysShared, NeverRead, PositionsWithoutValue,
};

} // namespace

WarningArgument NumberArgument(const char* name, std::int64_t value) {
    return Argument(name, Kind::Number, value);
}

WarningArgument NameArgument(const char* name, std::string value) {
    return Argument(name, Kind::Name, 0, std::move(value));
}

WarningArgument QuotedArgument(const char* name, std::string_view file_text) {
    return Argument(name, Kind::Quoted, 0, std::string(file_text));
}

void LookOver(const CheckInput& in, std::vector<Warning>& warnings) {
    for (const Rule rule : kRules) {
        if (!rule(in, warnings)) {
            return;
        }
    }
}

} // namespace dravenlox::workbench
