#include "check.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#endif

#include "files.h"
#include "reference.h"
#include "settings/ini_divergences.h"
#include "settings/ini_reader.h"
#include "settings/profile.h"
#include "settings/settings.h"
#include "settings_text.h"
#include "windows_text.h"

namespace dravenlox::standin {
namespace {

// Whether section/key gives a value, as the module's own reader sees it.
std::string Text(const Profile& p, const char* section, const char* key) {
    char buffer[64];
    ProfileString(p, section, key, "", buffer, sizeof buffer);
    return buffer;
}

bool IsPositionKey(std::string_view key, std::int32_t& n) {
    if (key.empty() || key[0] == '0' || key.size() > 9) {
        return false;
    }
    const auto [ptr, ec] = std::from_chars(key.data(), key.data() + key.size(), n);
    return ec == std::errc() && ptr == key.data() + key.size() && n > 0;
}

// A section the module reads, and whether it is one of positions.
struct KnownSection {
    const char* name = nullptr;
    bool positions = false;
};

KnownSection FindSection(std::string_view name) {
    for (const SettingName& setting : kSettingNames) {
        if (ini::SameName(name, setting.section)) {
            return {setting.section, false};
        }
    }
    for (const char* section : kPositionSections) {
        if (ini::SameName(name, section)) {
            return {section, true};
        }
    }
    return {};
}

bool IsKnownKey(const char* section, std::string_view key) {
    for (const SettingName& setting : kSettingNames) {
        if (setting.section == section && ini::SameName(key, setting.key)) {
            return true;
        }
    }
    return false;
}

// "key D (7)"
std::string KeyWithCode(std::int32_t code) {
    return KeyName(code) + " (" + std::to_string(code) + ")";
}

std::string Quote(std::string_view s) {
    return "'" + Shown(s) + "'";
}

#ifdef _WIN32
bool IsUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = Utf8Sequence(s.substr(i));
        if (n == 0) {
            return false;
        }
        i += n;
    }
    return true;
}
#endif

// C0 controls and DEL, but for the blanks a text file holds (tab, the line
// ends, form feed) and the old ^Z end-of-file mark.
bool IsControl(unsigned char c) {
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r' &&
            c != 0x1A) ||
           c == 0x7F;
}

// The warning for `text` (the file's bytes, or its text when it is UTF-16)
// when it is plainly no text file: NUL bytes, or more than one control
// character in twenty. None when it is text.
std::optional<Message> NotText(std::string_view text, bool utf16) {
    if (!utf16 && text.find('\0') != std::string_view::npos) {
        // UTF-16 without its mark: every other byte of plain text is NUL.
        std::size_t even = 0;
        std::size_t odd = 0;
        const std::size_t looked_at = std::min<std::size_t>(text.size() & ~std::size_t{1}, 512);
        for (std::size_t i = 0; i < looked_at; i += 2) {
            even += text[i] == '\0' && text[i + 1] != '\0' ? 1U : 0U;
            odd += text[i + 1] == '\0' && text[i] != '\0' ? 1U : 0U;
        }
        if (std::max(even, odd) * 2 * 10 >= looked_at * 9) {
            return odd > even
                       ? Msg("the file looks like UTF-16 little-endian without its byte order "
                             "mark: save it as ANSI, or as UTF-16 little-endian (\"Unicode\") "
                             "with its mark; nothing more in it is looked at")
                       : Msg("the file looks like UTF-16 big-endian without its byte order mark: "
                             "save it as ANSI, or as UTF-16 little-endian (\"Unicode\") with its "
                             "mark; nothing more in it is looked at");
        }
        return Msg("the file is not text (it holds NUL bytes): a settings file is plain text, as "
                   "Notepad saves it; nothing more in it is looked at");
    }
    // A table, so that a file of megabytes is counted quickly.
    static const std::array<std::uint8_t, 256> kControl = [] {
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
        const std::initializer_list<std::pair<const char*, std::string>> counts = {
            {"count", std::to_string(controls)}, {"size", std::to_string(text.size())}};
        return utf16 ? Msg("the file is not text ({count} of its {size} characters are control "
                           "characters): a settings file is plain text, as Notepad saves it; "
                           "nothing more in it is looked at",
                           counts)
                     : Msg("the file is not text ({count} of its {size} bytes are control "
                           "characters): a settings file is plain text, as Notepad saves it; "
                           "nothing more in it is looked at",
                           counts);
    }
    return std::nullopt;
}

// Why the file at `file` cannot be read as a settings file; none when it
// can be opened.
std::optional<Message> ReadProblem(const std::filesystem::path& file) {
    switch (KindOf(file)) {
    case FileKind::Missing:
        return Msg("there is no such file");
    case FileKind::Folder:
        return Msg("it is a folder, not a file");
    case FileKind::NotPlain:
        return Msg("it cannot be opened: it is not a plain file");
    case FileKind::Plain:
        break;
    }
    return std::nullopt;
}

// Full-width forms of ASCII letters and digits, as a Japanese keyboard types
// them: U+FF10.. in UTF-8 (and UTF-16 files, which our reader hands on as
// UTF-8), 0x82 0x4F.. in code page 932. Each is made plain; false when there
// was none.
bool PlainFromFullWidth(std::string_view text, std::string& plain) {
    bool any = false;
    plain.clear();
    for (std::size_t i = 0; i < text.size();) {
        const auto a = static_cast<unsigned char>(text[i]);
        const auto b = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0U;
        const auto c = i + 2 < text.size() ? static_cast<unsigned char>(text[i + 2]) : 0U;
        if (a == 0xEF && ((b == 0xBC && c >= 0x81) || (b == 0xBD && c <= 0x9E && c >= 0x80))) {
            // U+FF01..U+FF5E stand for '!'..'~'.
            const unsigned code = ((b & 0x03U) << 6) | (c & 0x3FU); // low byte of U+FFxx
            plain += static_cast<char>(code + 0x20);
            i += 3;
            any = true;
        } else if (a == 0x82 && ((b >= 0x4F && b <= 0x58) || (b >= 0x60 && b <= 0x79) ||
                                 (b >= 0x81 && b <= 0x9A))) {
            plain += static_cast<char>(
                b <= 0x58 ? '0' + (b - 0x4F) : (b <= 0x79 ? 'A' + (b - 0x60) : 'a' + (b - 0x81)));
            i += 2;
            any = true;
        } else {
            plain += static_cast<char>(a);
            ++i;
        }
    }
    return any;
}

std::string Upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

// The warning for a turn-key value that names no key: why it was most
// likely meant as one and what to write instead, where there is telling.
Message KeyNameWarning(const std::string& setting, std::string_view value,
                       const std::string& instead) {
    const std::string written = Quote(value);
    const std::size_t blank = value.find_first_of(" \t");
    if (blank != std::string_view::npos && KeyCodeFromName(value.substr(0, blank))) {
        return Msg("{setting} {value} has text after the key name: Windows reads only its first "
                   "three characters, {first}, which is no key name; put a comment on a line of "
                   "its own; key {default} is used instead",
                   {{"setting", setting},
                    {"value", written},
                    {"first", Quote(value.substr(0, kKeyNameBuffer - 1))},
                    {"default", instead}});
    }
    std::string plain;
    if (PlainFromFullWidth(value, plain)) {
        if (KeyCodeFromName(Upper(plain))) {
            return Msg("{setting} {value} is in full-width letters, which name no key: write "
                       "{plain} in plain letters; key {default} is used instead",
                       {{"setting", setting},
                        {"value", written},
                        {"plain", Quote(Upper(plain))},
                        {"default", instead}});
        }
    } else if (const std::string upper = Upper(std::string(value)); KeyCodeFromName(upper)) {
        return Msg("{setting} {value} is in lower case, which names no key (names are "
                   "case-sensitive): write {upper}; key {default} is used instead",
                   {{"setting", setting},
                    {"value", written},
                    {"upper", Quote(upper)},
                    {"default", instead}});
    }
    return Msg(
        "{setting} {value} is no key name (names are case-sensitive: {names}); key "
        "{default} is used instead",
        {{"setting", setting}, {"value", written}, {"names", KeyNameList()}, {"default", instead}});
}

// How many values from `at` on go up or down by one each: a run that a
// long list shows as its ends.
std::size_t RunLength(const std::vector<std::int32_t>& values, std::size_t at) {
    if (at + 1 >= values.size()) {
        return values.size() - at;
    }
    const std::int64_t step = std::int64_t{values[at + 1]} - values[at];
    if (step != 1 && step != -1) {
        return 1;
    }
    std::size_t n = 2;
    while (at + n < values.size() && std::int64_t{values[at + n]} - values[at + n - 1] == step) {
        ++n;
    }
    return n;
}

// "1, 2, 5" or, for runs, "1..1024, 2000": a list of a thousand positions
// stays one line.
std::string Runs(const std::vector<std::int32_t>& values, std::size_t shortest_run) {
    std::string out;
    for (std::size_t i = 0; i < values.size();) {
        const std::size_t n = RunLength(values, i);
        out += (i ? ", " : "") + std::to_string(values[i]);
        if (n >= shortest_run) {
            out += ".." + std::to_string(values[i + n - 1]);
            i += n;
        } else {
            ++i;
        }
    }
    return out;
}

// A table as the module holds it; a long one with its runs drawn together.
std::string List(const std::vector<std::int32_t>& table) {
    constexpr std::size_t kLong = 10;
    return "[" + Runs(table, table.size() > kLong ? 4 : table.size() + 1) + "]";
}

// A number's text that reads otherwise than it looks: text after the
// number, no number at all, or one too large for the reader. Only the
// first characters of a value are read as a number (kIntegerText).
std::optional<Message> NumberWarning(const std::string& setting, std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    const ini::IntegerText n = ini::ReadInteger(text.substr(0, ini::kIntegerTextLength));
    const std::initializer_list<std::pair<const char*, std::string>> what = {
        {"setting", setting}, {"value", Quote(text)}, {"read", std::to_string(n.value)}};
    if (!n.digits) {
        return Msg("{setting} {value} is no number: it is read as {read}", what);
    }
    if (n.wrapped) {
        return Msg("{setting} {value} is too large a number: it is read as {read}", what);
    }
    if (n.used < text.size()) {
        return Msg("{setting} {value} is read as {read}: the text after the number is ignored; "
                   "put a comment on a line of its own",
                   what);
    }
    return std::nullopt;
}

#ifdef _WIN32
// The first number this system's profile functions read otherwise than our
// reader, which reads as Windows does; none when they agree.
std::optional<std::string> ReadOtherwise(const Profile& p, const ini::Document& doc,
                                         const PluginSettings& s) {
    constexpr std::int32_t kNone = -2147483647 - 1;
    for (const SettingName& setting : kSettingNames) {
        if (setting.section != kKeyAssign &&
            ProfileInt(p, setting.section, setting.key, kNone) !=
                ini::GetInt(doc, setting.section, setting.key, kNone)) {
            return std::string(setting.section) + "/" + setting.key;
        }
    }
    for (const char* section : kPositionSections) {
        const std::int32_t count = section == kKeyIndexLeft ? s.LeftKeySw : s.RightKeySw;
        for (std::int32_t n = 1; n <= count; ++n) {
            const std::string key = std::to_string(n);
            if (ProfileInt(p, section, key.c_str(), kNone) !=
                ini::GetInt(doc, section, key, kNone)) {
                return "[" + std::string(section) + "] " + key;
            }
        }
    }
    return std::nullopt;
}
#endif

} // namespace

CheckReport CheckSettings(const std::string& path) {
    CheckReport r;
    r.path = path;
    const std::filesystem::path native = PathFromUtf8(path);
    std::string bytes;
    r.error = ReadProblem(native);
    if (!r.error && !ReadFile(native, bytes)) {
        r.error = Msg("it cannot be opened: {reason}", {{"reason", std::strerror(errno)}});
    }
    if (r.error) {
        return r;
    }
    r.file_found = true;
    auto& w = r.warnings;

    // The profile functions take paths of 259 characters at most, and so
    // does the module: a file deeper down is looked at through a copy.
    std::filesystem::path read_from = native;
    ScratchFolder scratch;
    if (native.native().size() >= kPathCapacity) {
        std::error_code ec;
        if (MakeScratchFolder(scratch, ec)) {
            read_from = scratch.path / kSettingsFileName;
            std::ofstream(read_from, std::ios::binary) << bytes;
        }
        w.push_back(Msg("the path is {length} characters long: a module in this folder reads no "
                        "settings, since the path of its {file} must fit in {limit}; what follows "
                        "is read from a copy",
                        {{"length", std::to_string(native.native().size())},
                         {"file", kSettingsFileName},
                         {"limit", std::to_string(kPathCapacity - 1)}}));
    }

    // One open file for the module's own load and every question below.
    Profile p;
    OpenProfile(p, read_from.c_str());
    LoadSettings(p, r.settings);
    const PluginSettings& s = r.settings;

    // The turn keys as the module's load reads them.
    const TurnKeys turn_keys = ReadTurnKeys(p);

    auto add = [&](const SettingName& setting, Message value) {
        r.values.push_back({std::string(setting.section) + "/" + setting.key, std::move(value),
                            !Text(p, setting.section, setting.key).empty()});
    };
    for (const SettingName& setting : kSettingNames) {
        const std::string_view key = setting.key;
        if (key == kECB) {
            add(setting, s.ECB ? Msg("1 (interlock on)") : Msg("0 (interlock off)"));
        } else if (key == kTurnLeft || key == kTurnRight) {
            // A key name counts as from the file only when the module took it.
            add(setting, Verbatim(KeyWithCode(key == kTurnLeft ? s.TurnLeft : s.TurnRight)));
            r.values.back().from_file =
                key == kTurnLeft ? turn_keys.left_named.has_value() : turn_keys.right_taken;
        } else {
            const std::int32_t value = key == kLeftKeySw    ? s.LeftKeySw
                                       : key == kRightKeySw ? s.RightKeySw
                                       : key == kKeySwState ? s.KeySwState
                                       : key == kKeyClSound ? s.KeyClSound
                                                            : s.KeyOpSound;
            add(setting, Verbatim(std::to_string(value)));
        }
    }
    // The positions each side that have no value in the file, asked once
    // (on Windows every question opens the file): for the table's mark, and
    // for the warning below.
    auto without_value = [&](const char* section, std::size_t count) {
        std::vector<std::int32_t> missing;
        for (std::int32_t n = 1; static_cast<std::size_t>(n) <= count; ++n) {
            if (Text(p, section, std::to_string(n).c_str()).empty()) {
                missing.push_back(n);
            }
        }
        return missing;
    };
    const std::vector<std::int32_t> missing_left =
        without_value(kKeyIndexLeft, s.KeyIndexLeft.size());
    const std::vector<std::int32_t> missing_right =
        without_value(kKeyIndexRight, s.KeyIndexRight.size());
    r.values.push_back({kKeyIndexLeft, Verbatim(List(s.KeyIndexLeft)),
                        missing_left.size() < s.KeyIndexLeft.size()});
    r.values.push_back({kKeyIndexRight, Verbatim(List(s.KeyIndexRight)),
                        missing_right.size() < s.KeyIndexRight.size()});

    // Sections and keys as they stand in the file, by our reader (the one the
    // module uses off Windows, which has parsed it already there).
    ini::Document parsed;
    const ini::Document* read = ParsedFile(p);
    if (read == nullptr) {
        try {
            ini::Parse(bytes, parsed);
        } catch (const std::bad_alloc&) {
            w.push_back(Msg("the file is too large to look over"));
            return r;
        }
        read = &parsed;
    }
    const ini::Document& doc = *read;

    // A picture or a program under the wrong name: one word, not a warning
    // for every line of noise in it.
    const bool utf16 = ini::EncodingOf(bytes) != ini::Encoding::Bytes;
    if (auto noise = NotText(utf16 ? std::string_view(doc.text) : bytes, utf16)) {
        w.push_back(std::move(*noise));
        return r;
    }

    // What Windows reads otherwise than the author most likely meant.
    const ini::Divergences divergences = ini::FindDivergences(bytes, doc);
    if (divergences.big_endian) {
        w.push_back(Msg("the file is UTF-16 big-endian, which Windows does not read: every "
                        "setting is its default; save it as ANSI, as UTF-8 without a byte order "
                        "mark, or as UTF-16 little-endian (\"Unicode\")"));
    }
    if (!divergences.header_after_mark.empty()) {
        // The header, without whatever follows its ']'.
        std::string_view header = divergences.header_after_mark;
        header = header.substr(0, std::min(header.find(']'), header.size() - 1) + 1);
        w.push_back(Msg("line 1: a UTF-8 byte order mark stands before {header}: Windows reads "
                        "the mark as part of the line, so it is no header and the keys below it "
                        "are never read; save the file as ANSI, or as UTF-8 without the byte "
                        "order mark",
                        {{"header", Shown(header)}}));
    }
#ifdef _WIN32
    // The table is what this system's profile functions read; the warnings
    // tell what Windows reads. Where the two differ (Wine, for one), say so
    // rather than leave them at odds.
    if (const std::optional<std::string> at = ReadOtherwise(p, doc, s)) {
        w.push_back(Msg("this system's profile functions read this file otherwise than Windows "
                        "does (first at {setting}): the table shows what they read here, the "
                        "warnings what Windows reads",
                        {{"setting", *at}}));
    }
#endif
    for (const ini::HeaderLine& line : divergences.unclosed) {
        w.push_back(Msg("line {line}: {text} has no closing ']': Windows still reads it as "
                        "section [{name}], but it is most likely a typo, and other readers "
                        "disagree; add the ']'",
                        {{"line", std::to_string(line.number)},
                         {"text", Quote(line.text)},
                         {"name", Shown(ini::Trim(line.text.substr(1)))}}));
    }

    // Numbers that read otherwise than they look.
    for (const SettingName& setting : kSettingNames) {
        if (setting.section == kKeyAssign) {
            continue; // key names, not numbers
        }
        char value[256];
        ini::GetString(doc, setting.section, setting.key, "", value, sizeof value);
        if (auto warning = NumberWarning(std::string(setting.section) + "/" + setting.key, value)) {
            w.push_back(std::move(*warning));
        }
    }

    // Counts and indices as written, before the module made them safe.
    for (const char* key : {kLeftKeySw, kRightKeySw}) {
        const std::int32_t raw = ProfileInt(p, kSetSpec, key, 0);
        const std::string setting = std::string(kSetSpec) + "/" + key;
        if (raw < 0) {
            w.push_back(Msg("{setting} is {value}: a negative count is read as 0",
                            {{"setting", setting}, {"value", std::to_string(raw)}}));
        } else if (raw > kMaxKeyPositions) {
            w.push_back(Msg("{setting} is {value}: counts above {most} are read as {most}",
                            {{"setting", setting},
                             {"value", std::to_string(raw)},
                             {"most", std::to_string(kMaxKeyPositions)}}));
        }
    }
    for (const char* key : {kKeySwState, kKeyClSound, kKeyOpSound}) {
        const std::int32_t index = ProfileInt(p, kOutput, key, 0);
        if (index < 0 || index >= kHostArrayLength) {
            w.push_back(Msg("{setting} is {value}: outside 0..{last}, so the module never writes "
                            "it",
                            {{"setting", std::string(kOutput) + "/" + key},
                             {"value", std::to_string(index)},
                             {"last", std::to_string(kHostArrayLength - 1)}}));
        }
    }

    if (s.KeyClSound == s.KeyOpSound) {
        w.push_back(Msg("{off} and {other} are both {index}: that element gets only the sound for "
                        "the other positions, so turning to off makes no sound of its own",
                        {{"off", std::string(kOutput) + "/" + kKeyClSound},
                         {"other", std::string(kOutput) + "/" + kKeyOpSound},
                         {"index", std::to_string(s.KeyOpSound)}}));
    }

    // Turn keys.
    const struct {
        const char* key;
        bool named;
        std::int32_t instead;
    } turns[] = {{kTurnLeft, turn_keys.left_named.has_value(), kDefaultTurnLeft},
                 {kTurnRight, turn_keys.right_named.has_value(), kDefaultTurnRight}};
    for (const auto& turn : turns) {
        if (turn.named || Text(p, kKeyAssign, turn.key).empty()) {
            continue;
        }
        // The value as written, beyond the three characters the module reads.
        char value[256];
        ini::GetString(doc, kKeyAssign, turn.key, "", value, sizeof value);
        w.push_back(KeyNameWarning(std::string(kKeyAssign) + "/" + turn.key, value,
                                   KeyWithCode(turn.instead)));
    }
    if (turn_keys.right_named && !turn_keys.right_taken) {
        w.push_back(Msg("{setting} {value} is the left key's code, so it is ignored; key "
                        "{default} is used instead",
                        {{"setting", std::string(kKeyAssign) + "/" + kTurnRight},
                         {"value", Quote(turn_keys.right_text)},
                         {"default", KeyWithCode(kDefaultTurnRight)}}));
    }
    if (s.TurnLeft == s.TurnRight) {
        w.push_back(Msg("both turn keys are {key}: one press turns left and then right, so the "
                        "key barely moves",
                        {{"key", KeyWithCode(s.TurnLeft)}}));
    }

    // What in the file the module never reads.
    std::vector<std::string> seen_sections;
    for (const ini::Section& section : doc.sections) {
        if (section.name.empty()) {
            for (const ini::Key& key : section.keys) {
                // A byte order mark on line 1 belongs to that line's key.
                std::string_view name = key.name;
                if (name.starts_with(ini::kUtf8Mark)) {
                    name = ini::Trim(name.substr(ini::kUtf8Mark.size()));
                }
                if (name.empty() || name.starts_with(";") || name.starts_with("#") ||
                    name.starts_with("[")) {
                    continue;
                }
                w.push_back(Msg("key {name} stands before any [section] and is never read",
                                {{"name", Quote(name)}}));
            }
            continue;
        }
        const KnownSection known = FindSection(section.name);
        if (known.name == nullptr) {
            w.push_back(Msg("section [{name}] is never read", {{"name", Shown(section.name)}}));
            continue;
        }
        bool repeated = false;
        for (const auto& name : seen_sections) {
            repeated = repeated || ini::SameName(name, known.name);
        }
        seen_sections.emplace_back(known.name);
        if (repeated) {
            w.push_back(Msg("section [{name}] appears again: only its first appearance is read",
                            {{"name", Shown(section.name)}}));
            continue;
        }
        const std::int32_t count = known.name == kKeyIndexLeft ? s.LeftKeySw : s.RightKeySw;
        std::vector<bool> value_looked_at(static_cast<std::size_t>(count) + 1);
        for (const ini::Key& key : section.keys) {
            // Read as a key by Windows, but meant as a comment, and harmless.
            if (key.name.starts_with("#")) {
                continue;
            }
            if (known.positions) {
                std::int32_t n = 0;
                if (!IsPositionKey(key.name, n)) {
                    w.push_back(Msg("[{section}] key {name} is never read: positions are plain "
                                    "numbers 1, 2, ...",
                                    {{"section", known.name}, {"name", Quote(key.name)}}));
                } else if (n > count) {
                    w.push_back(Msg("[{section}] key {name} is beyond the count of {count} and "
                                    "never read",
                                    {{"section", known.name},
                                     {"name", Quote(key.name)},
                                     {"count", std::to_string(count)}}));
                } else if (!value_looked_at[static_cast<std::size_t>(n)]) {
                    // The first key of a number is the one read.
                    value_looked_at[static_cast<std::size_t>(n)] = true;
                    char value[256];
                    ini::GetString(doc, known.name, key.name, "", value, sizeof value);
                    if (auto warning = NumberWarning(
                            "[" + std::string(known.name) + "] " + std::string(key.name), value)) {
                        w.push_back(std::move(*warning));
                    }
                }
            } else if (!IsKnownKey(known.name, key.name)) {
                w.push_back(Msg("[{section}] key {name} is never read",
                                {{"section", known.name}, {"name", Quote(key.name)}}));
            }
        }
    }
    // Positions without a value are worth a word only where the author has
    // begun to give that side's values: without its section, every position
    // shows its number, as documented, and that is most likely what is meant.
    auto defaulted = [&](const char* section, const std::vector<std::int32_t>& missing, bool left) {
        bool section_present = false;
        for (const ini::Section& in_file : doc.sections) {
            section_present = section_present || ini::SameName(in_file.name, section);
        }
        if (section_present && !missing.empty()) {
            const std::initializer_list<std::pair<const char*, std::string>> where = {
                {"section", section}, {"positions", Runs(missing, 3)}};
            w.push_back(left ? Msg("[{section}] has no value for position {positions}: the panel "
                                   "shows minus the position number there",
                                   where)
                             : Msg("[{section}] has no value for position {positions}: the panel "
                                   "shows the position number there",
                                   where));
        }
    };
    defaulted(kKeyIndexLeft, missing_left, true);
    defaulted(kKeyIndexRight, missing_right, false);
    return r;
}

nlohmann::ordered_json ReportJson(const CheckReport& r) {
    nlohmann::ordered_json report;
    report["file"] = r.path;
    report["found"] = r.file_found;
    if (r.error) {
        report["error"] = Words(*r.error, kEnglish);
        return report;
    }
    nlohmann::ordered_json settings = nlohmann::ordered_json::object();
    for (const CheckedValue& v : r.values) {
        settings[v.name] = {{"value", Words(v.value, kEnglish)},
                            {"from", v.from_file ? "file" : "default"}};
    }
    report["settings"] = settings;
    nlohmann::ordered_json warnings = nlohmann::ordered_json::array();
    for (const Message& warning : r.warnings) {
        warnings.push_back(Words(warning, kEnglish));
    }
    report["warnings"] = warnings;
    return report;
}

void PrintReport(const CheckReport& r, std::ostream& out, bool json, Language language) {
    if (json) {
        // Warnings quote the file, which need not be UTF-8.
        out << ReportJson(r).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
            << '\n';
        return;
    }
    if (r.error) {
        out << Words(Msg("cannot check {path}: {why}",
                         {{"path", r.path}, {"why", Words(*r.error, language)}}),
                     language)
            << '\n';
        return;
    }
    out << Words(Msg("settings read from {path}", {{"path", r.path}}), language) << '\n';
    std::size_t width = 0;
    for (const auto& v : r.values) {
        width = std::max(width, v.name.size());
    }
    const std::string by_default = Words(Msg("(default)"), language);
    for (const auto& v : r.values) {
        out << "  " << v.name << std::string(width - v.name.size() + 2, ' ')
            << Words(v.value, language) << (v.from_file ? "" : "  " + by_default) << '\n';
    }
    if (r.warnings.empty()) {
        out << Words(Msg("no warnings"), language) << '\n';
        return;
    }
    out << (r.warnings.size() == 1
                ? Words(Msg("1 warning:"), language)
                : Words(Msg("{count} warnings:", {{"count", std::to_string(r.warnings.size())}}),
                        language))
        << '\n';
    const std::size_t shown = std::min(r.warnings.size(), kWarningsShown);
    for (std::size_t i = 0; i < shown; ++i) {
        out << "  " << Words(r.warnings[i], language) << '\n';
    }
    if (shown < r.warnings.size()) {
        out << "  "
            << Words(Msg("... and {count} more (--json lists them all)",
                         {{"count", std::to_string(r.warnings.size() - shown)}}),
                     language)
            << '\n';
    }
}

std::string Shown(std::string_view text) {
    std::string decoded;
#ifdef _WIN32
    if (!IsUtf8(text)) {
        // Not UTF-8: the system's code page, as Windows reads the file.
        decoded = NarrowFrom(WideFrom(text, kSystemCodePage));
        text = decoded;
    }
#endif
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

} // namespace dravenlox::standin
