// check's report put into words: the text in the tool's language, and the
// JSON for scripts. The report itself holds numbers and ids.
#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "check_render.h"
#include "files.h"
#include "key_names.h"
#include "printable.h"

namespace dravenlox::workbench {
namespace {

using Json = nlohmann::ordered_json;

// Each warning's id in the JSON report, and its English text, which is also
// its message in the catalogues.
struct WarningText {
    // The enum value this row belongs to; TextOf matches on it.
    WarningId id;
    // The stable id that WarningCode returns and the JSON report puts under each finding's "id".
    const char* code;
    // The English template; each {name} in it is filled from the warning argument of that name, or
    // from a part that WarningMessage adds.
    const char* text;
};
// One row per WarningId.
constexpr WarningText kWarningTexts[] = {
    {WarningId::LooksUtf16LittleEndian, "looks-utf16-little-endian",
     MsgText("the file looks like UTF-16 little-endian without its byte order mark: save it as "
             "ANSI, or as UTF-16 little-endian (\"Unicode\") with its mark; nothing more in it is "
             "looked at")},
    {WarningId::LooksUtf16BigEndian, "looks-utf16-big-endian",
     MsgText("the file looks like UTF-16 big-endian without its byte order mark: save it as "
             "ANSI, or as UTF-16 little-endian (\"Unicode\") with its mark; nothing more in it is "
             "looked at")},
    {WarningId::HoldsNul, "holds-nul",
     MsgText("the file is not text (it holds NUL bytes): a settings file is plain text, as "
             "Notepad saves it; nothing more in it is looked at")},
    {WarningId::ControlBytes, "control-bytes",
     MsgText("the file is not text ({count} of its {size} bytes are control characters): a "
             "settings file is plain text, as Notepad saves it; nothing more in it is looked at")},
    {WarningId::ControlCharacters, "control-characters",
     MsgText("the file is not text ({count} of its {size} characters are control characters): a "
             "settings file is plain text, as Notepad saves it; nothing more in it is looked at")},
    {WarningId::TooLargeToLookOver, "too-large", MsgText("the file is too large to look over")},
    {WarningId::PathTooLong, "path-too-long",
     MsgText("the path is {length} characters long: a module in this folder reads no settings, "
             "since the path of its {file} must fit in {limit}; move the folder to a shorter "
             "path")},
    {WarningId::BigEndian, "utf16-big-endian",
     MsgText("the file is UTF-16 big-endian, which Windows does not read: every setting is its "
             "default; save it as ANSI, as UTF-8 without a byte order mark, or as UTF-16 "
             "little-endian (\"Unicode\")")},
    {WarningId::MarkBeforeHeader, "mark-before-header",
     MsgText("line 1: a UTF-8 byte order mark stands before {header}: Windows reads the mark as "
             "part of the line, so it is no header and the keys below it are never read; save "
             "the file as ANSI, or as UTF-8 without the byte order mark")},
    {WarningId::SystemReadsOtherwise, "system-reads-otherwise",
     MsgText("this system's profile functions read this file otherwise than Windows does (first "
             "at {setting}): the table shows what they read here, the warnings what Windows "
             "reads")},
    {WarningId::UnclosedHeader, "unclosed-header",
     MsgText("line {line}: {text} has no closing ']': Windows still reads it as section "
             "[{name}], but it is most likely a typo, and other readers disagree; add the ']'")},
    {WarningId::NoNumber, "no-number",
     MsgText("{setting} {value} is no number: it is read as {read}")},
    {WarningId::FullWidthNumber, "full-width-number",
     MsgText("{setting} {value} is in full-width digits, which are no number: write {plain} in "
             "half-width digits; it is read as {read}")},
    {WarningId::FullWidthSpace, "full-width-space",
     MsgText("{setting} {value} holds a full-width space, which is no blank to Windows: it is "
             "read as {read}; write {plain}")},
    {WarningId::NumberTooLong, "number-too-long",
     MsgText("{setting} {value} is read as {read}: Windows reads only the first {length} "
             "characters of a number")},
    {WarningId::NumberTooLarge, "number-too-large",
     MsgText("{setting} {value} is too large a number: it is read as {read}")},
    {WarningId::TextAfterNumber, "text-after-number",
     MsgText("{setting} {value} is read as {read}: the text after the number is ignored; put a "
             "comment on a line of its own")},
    {WarningId::NegativeCount, "negative-count",
     MsgText("{setting} is {value}: a negative count is read as 0")},
    {WarningId::CountAboveMost, "count-above-most",
     MsgText("{setting} is {value}: counts above {most} are read as {most}")},
    {WarningId::NoPositions, "no-positions",
     MsgText("{left} and {right} are both {count}: the key has no position to turn to, so it "
             "never leaves off, and power and reverser stay dead for the whole run")},
    {WarningId::ElementOutside, "element-outside",
     MsgText("{setting} is {value}: outside 0..{last}, so the module never writes it")},
    {WarningId::SoundsShareElement, "sounds-share-element",
     MsgText("{off} and {other} are both {index}: that element gets only the sound for the other "
             "positions, so turning to off makes no sound of its own")},
    {WarningId::TextAfterKeyName, "text-after-key-name",
     MsgText("{setting} {value} has text after the key name: Windows reads only its first three "
             "characters, {first}, which is no key name; put a comment on a line of its own; key "
             "{default} is used instead")},
    {WarningId::FullWidthKeyName, "full-width-key-name",
     MsgText("{setting} {value} is in full-width letters, which name no key: write {plain} in "
             "plain letters; key {default} is used instead")},
    {WarningId::FullWidthSpaceKeyName, "full-width-space-key-name",
     MsgText("{setting} {value} holds a full-width space, which is no blank to Windows, so it "
             "names no key: write {plain}; key {default} is used instead")},
    {WarningId::LowerCaseKeyName, "lower-case-key-name",
     MsgText("{setting} {value} is in lower case, which names no key (names are case-sensitive): "
             "write {upper}; key {default} is used instead")},
    {WarningId::NoKeyName, "no-key-name",
     MsgText("{setting} {value} is no key name (names are case-sensitive: {names}); key "
             "{default} is used instead")},
    {WarningId::RightKeyOnLeftCode, "right-key-on-left-code",
     MsgText("{setting} {value} is the left key's code, so it is ignored; key {default} is used "
             "instead")},
    {WarningId::TurnKeysAlike, "turn-keys-alike",
     MsgText("both turn keys are {key}: one press turns left and then right, so the key barely "
             "moves")},
    {WarningId::KeyBeforeSection, "key-before-section",
     MsgText("key {name} stands before any [section] and is never read")},
    {WarningId::FullWidthHeader, "full-width-header",
     MsgText("line {line}: {text} is no section header: its brackets are full-width, which "
             "Windows takes for other characters; write {plain}")},
    {WarningId::FullWidthKey, "full-width-key",
     MsgText("line {line}: {text} is never read: it is written with full-width characters, which "
             "Windows takes for other characters; write {plain}")},
    {WarningId::SectionNeverRead, "section-never-read", MsgText("section [{name}] is never read")},
    {WarningId::SectionAgain, "section-again",
     MsgText("section [{name}] appears again: only its first appearance is read")},
    {WarningId::PositionKeyNotNumber, "position-key-not-number",
     MsgText("[{section}] key {name} is never read: positions are the numbers 1, 2, ... written "
             "with no sign and no leading zero")},
    {WarningId::PositionBeyondCount, "position-beyond-count",
     MsgText("[{section}] key {name} is beyond the count of {count} ({setting}) and never read")},
    {WarningId::PositionsBeyondCount, "positions-beyond-count",
     MsgText("[{section}] keys {positions} are beyond the count of {count} ({setting}) and never "
             "read")},
    {WarningId::KeyNeverRead, "key-never-read", MsgText("[{section}] key {name} is never read")},
    {WarningId::KeyAgain, "key-again",
     MsgText("[{section}] key {name} is written again in line {line}: only the first, in line "
             "{first}, is read")},
    {WarningId::LeftPositionsWithoutValue, "left-positions-without-value",
     MsgText("[{section}] has no value for {positions}: the panel shows minus the position "
             "number there")},
    {WarningId::RightPositionsWithoutValue, "right-positions-without-value",
     MsgText("[{section}] has no value for {positions}: the panel shows the position number "
             "there")},
};

// Finds a warning's row by a linear search on its id, not its position, so the table's order need
// not follow the enum's: NumberTooLong and NumberTooLarge stand in the other order here. The
// result of find_if is dereferenced without a check, so every WarningId needs a row in
// kWarningTexts.
const WarningText& TextOf(WarningId id) {
    return *std::find_if(std::begin(kWarningTexts), std::end(kWarningTexts),
                         [id](const WarningText& t) { return t.id == id; });
}

// "D (7)"
std::string KeyWithCode(std::int32_t code) {
    // KeyName gives the name, and the code follows in brackets, so a key is recognisable even
    // where its name is unfamiliar.
    return KeyName(code) + " (" + std::to_string(code) + ")";
}

// How many values from `at` on go up or down by one each: a run that a
// long list shows as its ends.
std::size_t RunLength(const std::vector<std::int32_t>& values, std::size_t at) {
    // Fewer than two values remain from `at`, so the run is what is left: 1 at the last value.
    // Callers only pass at < size.
    if (at + 1 >= values.size()) {
        return values.size() - at;
    }
    // The step is taken in 64 bits, so the difference of two extreme int32 values cannot overflow.
    const std::int64_t step = std::int64_t{values[at + 1]} - values[at];
    // Neighbours that are not one apart start no run. Such a value stands alone, and the next call
    // starts afresh from the following value.
    if (step != 1 && step != -1) {
        return 1;
    }
    // The run is extended while each next value keeps the same step. For {3, 4, 5, 9} at 0, the
    // step is 1, n grows to 3, and it stops at 9. Falling runs such as {5, 4, 3} count too.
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
    // i moves past a whole run when it is drawn, else past one value only. With shortest_run 4,
    // {1, 2, 3, 9} gives "1, 2, 3, 9" and {1, 2, 3, 4, 5, 9} gives "1..5, 9".
    for (std::size_t i = 0; i < values.size();) {
        const std::size_t n = RunLength(values, i);
        out += (i ? ", " : "") + std::to_string(values[i]);
        // A run shorter than shortest_run is written value by value.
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
    // With ten values or fewer, shortest_run is size + 1, which no run can reach, so every value
    // is listed. With more, runs of four or more are drawn: 1..1024 gives "[1..1024]".
    return "[" + Runs(table, table.size() > kLong ? 4 : table.size() + 1) + "]";
}

// Positions yield "" here. WarningMessage adds them as a Message part instead, so their list can
// follow the target language.
std::string ArgumentWords(const WarningArgument& a) {
    using Kind = WarningArgument::Kind;
    switch (a.kind) {
    case Kind::Number:
        return std::to_string(a.number);
    case Kind::Name:
        return a.text;
    case Kind::FileText:
        // Text taken from the file goes through Printable before it is shown.
        return Printable(a.text);
    case Kind::Quoted:
        // Quoted is FileText between single quotes.
        return "'" + Printable(a.text) + "'";
    case Kind::Key:
        // The argument holds the code as int64; it is narrowed to the int32 that KeyWithCode
        // takes.
        return KeyWithCode(static_cast<std::int32_t>(a.number));
    case Kind::Positions:
        break; // a message of its own: PositionsMessage
    }
    return {};
}

// Positions in a warning, their runs drawn together ("2, 5, 13..31"), as a
// list of the language: its first `shown` items, and how many more. Where
// they are one side's positions, by their names ("L1, L3"; "左1、左3").
Message PositionsMessage(const std::vector<std::int32_t>& values, std::size_t shown,
                         std::int32_t side) {
    // Three is the shortest run drawn as a range: {1, 2} stays "1, 2" but {1, 2, 3} becomes
    // "1..3". For {2, 5, 13, ..., 31}: 2 and 5 start no run, and 13 starts a run of 19, giving "2,
    // 5, 13..31".
    constexpr std::size_t kShortestRun = 3;
    auto item = [side](std::int32_t n) {
        // Side 0 shows plain numbers. Otherwise PositionName gets the signed position, so a
        // left-side 3 is passed as -3.
        return side == 0 ? Verbatim(std::to_string(n)) : PositionName(side * n);
    };
    std::vector<Message> items;
    for (std::size_t i = 0; i < values.size();) {
        const std::size_t n = RunLength(values, i);
        if (n >= kShortestRun) {
            // Both ends of a range pass through item, so a run of left positions is named by both
            // its ends.
            items.push_back(With(With(Msg("{first}..{last}"), "first", item(values[i])), "last",
                                 item(values[i + n - 1])));
            i += n;
        } else {
            items.push_back(item(values[i]));
            ++i;
        }
    }
    // ListOf is handed `shown` and names that many items. An empty list gives an empty Verbatim
    // rather than an empty list message.
    return items.empty() ? Verbatim("") : ListOf(std::move(items), shown);
}

// The side whose positions a warning lists by name: -1 left, 1 right, 0
// for numbers that are keys of a section.
std::int32_t SideOf(WarningId id) {
    // Only the two "positions without value" warnings list one side's positions. Others, such as
    // PositionsBeyondCount, list the numbers of keys.
    return id == WarningId::LeftPositionsWithoutValue    ? -1
           : id == WarningId::RightPositionsWithoutValue ? 1
                                                         : 0;
}

// The JSON form of an argument keeps its type: numbers, and keys as their code rather than their
// name; a position list as an array. Name, FileText and Quoted all give the raw text, without the
// quotes the terminal adds.
Json ArgumentJson(const WarningArgument& a) {
    using Kind = WarningArgument::Kind;
    switch (a.kind) {
    case Kind::Number:
    case Kind::Key:
        return a.number;
    case Kind::Positions:
        return a.numbers;
    case Kind::Name:
    case Kind::FileText:
    case Kind::Quoted:
        break;
    }
    return a.text;
}

Json ValueJson(const CheckedSetting& v) {
    // "value" is the English rendering; "from" tells a value read from the file from one left at
    // its default.
    Json value = {{"value", Words(ValueMessage(v), kEnglish)},
                  {"from", v.from_file ? "file" : "default"}};
    // v.row is dereferenced, so every CheckedSetting needs its row. A table gives its array and
    // its missing positions; any other kind gives its single number.
    if (v.row->kind == SettingKind::Table) {
        value["numbers"] = v.numbers;
        value["missing"] = v.missing;
    } else {
        value["number"] = v.number;
    }
    return value;
}

// The width is that of the longest name, and each name is padded to it plus two spaces. With names
// of 3 and 5 characters, they get 4 and 2 spaces, and the values start in one column.
void PrintValues(const CheckReport& r, std::ostream& out, Language language) {
    std::size_t width = 0;
    for (const auto& v : r.values) {
        width = std::max(width, v.name.size());
    }
    // The "(default)" mark is translated once and reused on every row whose value did not come
    // from the file.
    const std::string by_default = Words(Msg("(default)"), language);
    for (const auto& v : r.values) {
        out << "  " << v.name << std::string(width - v.name.size() + 2, ' ')
            << Words(ValueMessage(v), language) << (v.from_file ? "" : "  " + by_default) << '\n';
    }
}

void PrintWarnings(const CheckReport& r, std::ostream& out, Language language) {
    if (r.warnings.empty()) {
        out << Words(Msg("no warnings"), language) << '\n';
        return;
    }
    // One warning has a message of its own, so a language can word the singular otherwise than
    // "{count} warnings:".
    out << (r.warnings.size() == 1
                ? Words(Msg("1 warning:"), language)
                : Words(Msg("{count} warnings:", {{"count", std::to_string(r.warnings.size())}}),
                        language))
        << '\n';
    // At most kWarningsShown are printed. With 45 warnings, 30 are printed and "... and 15 more"
    // follows.
    const std::size_t shown = std::min(r.warnings.size(), kWarningsShown);
    for (std::size_t i = 0; i < shown; ++i) {
        // On a terminal, each warning's position lists stop at kListShown items.
        out << "  " << Words(WarningMessage(r.warnings[i], kListShown), language) << '\n';
    }
    if (shown < r.warnings.size()) {
        out << "  "
            << Words(Msg("... and {count} more (--json lists them all)",
                         {{"count", std::to_string(r.warnings.size() - shown)}}),
                     language)
            << '\n';
    }
}

} // namespace

// The JSON id for a warning.
const char* WarningCode(WarningId id) {
    return TextOf(id).code;
}

// Plain arguments are rendered to strings here and substituted as they are. Positions become
// nested Message parts, rendered later in the target language. With the default `shown` of
// SIZE_MAX, every item is listed.
Message WarningMessage(const Warning& w, std::size_t shown) {
    Message m = MessageOf(TextOf(w.id).text);
    for (const WarningArgument& a : w.arguments) {
        if (a.kind == WarningArgument::Kind::Positions) {
            m.parts.push_back({a.name, PositionsMessage(a.numbers, shown, SideOf(w.id))});
        } else {
            m.arguments.emplace_back(a.name, ArgumentWords(a));
        }
    }
    // The {names} placeholder of NoKeyName comes from no argument of the warning; the list of key
    // names is added here.
    if (w.id == WarningId::NoKeyName) {
        m.parts.push_back({"names", KeyNameList()});
    }
    return m;
}

// A setting's value as shown both in the table and in the JSON "value".
Message ValueMessage(const CheckedSetting& v) {
    switch (v.row->kind) {
    case SettingKind::Flag:
        // Any number other than 0 counts as on.
        return v.number != 0 ? Msg("1 (interlock on)") : Msg("0 (interlock off)");
    case SettingKind::TurnKey:
        return Verbatim(KeyWithCode(v.number));
    case SettingKind::Table:
        return Verbatim(List(v.numbers));
    case SettingKind::Count:
    // Count and Element fall through to the plain number below.
    case SettingKind::Element:
        break;
    }
    return Verbatim(std::to_string(v.number));
}

// Only used for a report whose file was not read, since the reason is taken from r.unread.
Message ReadErrorMessage(const CheckReport& r) {
    // No file there, or a folder: said as it is. Anything else kept the
    // file from being opened.
    if (r.unread.fault == FileFault::Missing || r.unread.fault == FileFault::Folder) {
        return ReasonMessage(r.unread);
    }
    return With(Msg("it cannot be opened: {reason}"), "reason", ReasonMessage(r.unread));
}

// ordered_json keeps insertion order, so keys come out as file, found, then either error or
// settings, warnings and findings.
Json ReportJson(const CheckReport& r) {
    Json report;
    report["file"] = r.path;
    report["found"] = r.Readable();
    // An unreadable file gives file, found false and an error in English, and nothing more, since
    // the report holds nothing else then.
    if (!r.Readable()) {
        report["error"] = Words(ReadErrorMessage(r), kEnglish);
        return report;
    }
    Json settings = Json::object();
    for (const CheckedSetting& v : r.values) {
        // Settings are keyed by their shown name.
        settings[v.name] = ValueJson(v);
    }
    report["settings"] = settings;
    Json warnings = Json::array();
    Json found = Json::array();
    for (const Warning& w : r.warnings) {
        // Each warning's English text is rendered with full lists: the default shown of SIZE_MAX.
        warnings.push_back(Words(WarningMessage(w), kEnglish));
        Json arguments = Json::object();
        for (const WarningArgument& a : w.arguments) {
            arguments[a.name] = ArgumentJson(a);
        }
        // "line" is 0 for a warning that concerns no single line.
        found.push_back({{"id", WarningCode(w.id)}, {"line", w.line}, {"arguments", arguments}});
    }
    report["warnings"] = warnings;
    // The same warnings as data: an id, the line, the arguments.
    report["findings"] = found;
    return report;
}

// The output is one line of JSON with no indentation and without escaping non-ASCII. Invalid UTF-8
// is replaced with U+FFFD rather than making dump throw.
void PrintReportJson(const CheckReport& r, std::ostream& out) {
    // Warnings quote the file, which need not be UTF-8.
    out << ReportJson(r).dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
}

// The terminal report: one line for an unreadable file, or else the settings table and then the
// warnings.
void PrintReport(const CheckReport& r, std::ostream& out, Language language) {
    if (!r.Readable()) {
        // The reason is rendered in `language` first and then substituted as text into the outer
        // message.
        out << Words(Msg("cannot check {path}: {why}",
                         {{"path", r.path}, {"why", Words(ReadErrorMessage(r), language)}}),
                     language)
            << '\n';
        return;
    }
    // The heading names the file as the report shows it, r.path.
    out << Words(Msg("settings read from {path}", {{"path", r.path}}), language) << '\n';
    PrintValues(r, out, language);
    PrintWarnings(r, out, language);
}

} // namespace dravenlox::workbench
