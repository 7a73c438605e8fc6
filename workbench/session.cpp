/*
 * Reads session scripts into Commands. TextOfSession turns a file's bytes into UTF-8 text.
 * ParseSession splits the text into lines, and ParseLine handles each one. ParseLine strips the
 * comment, splits the words, looks up the verb and reads its arguments according to the verb's
 * kind. ParseSession then checks the order of commands: settings only as the very first command,
 * and expect only after some frames line. The first error stops parsing and carries its file, its
 * line and a Message, which Words makes printable.
 */
#include "session.h"

#include <charconv>

#include "key_names.h"
#include "printable.h"
#include "settings/ini_reader.h"
#include "settings/settings.h"
#include "system_text.h"

namespace dravenlox::workbench {
namespace {

// Runs of spaces and tabs separate words, so no word is ever empty.
std::vector<std::string_view> SplitWords(std::string_view s) {
    std::vector<std::string_view> words;
    while (true) {
        s = TrimSpaces(s);
        if (s.empty()) {
            return words;
        }
        // When no space or tab follows, find_first_of gives npos and min turns it into the size,
        // taking the last word whole.
        const auto end = std::min(s.find_first_of(" \t"), s.size());
        words.push_back(s.substr(0, end));
        s.remove_prefix(end);
    }
}

// A whole number as a session writes one: an optional sign, then digits.
enum class NumberRead : std::uint8_t { Read, NotANumber, OutOfRange };
// from_chars reads a leading '-' but not a '+', so a single '+' is skipped here first. An empty
// word or "5x" is NotANumber, and "3000000000" is OutOfRange, since from_chars still consumes
// every digit.
NumberRead ReadNumber(std::string_view word, std::int32_t& value) {
    const char* first = word.data();
    const char* last = first + word.size();
    if (first != last && *first == '+') {
        ++first;
        if (first != last && *first == '-') {
            return NumberRead::NotANumber; // one sign, not two
        }
    }
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (first == last || ptr != last) {
        return NumberRead::NotANumber;
    }
    return ec == std::errc() ? NumberRead::Read : NumberRead::OutOfRange;
}

bool ParseNumber(std::string_view word, std::int32_t& value) {
    return ReadNumber(word, value) == NumberRead::Read;
}

// The int32 bounds as text, for the out-of-range messages.
const std::string kLowest = std::to_string(kLowestValue);
const std::string kHighest = std::to_string(kHighestValue);

bool ParseExpectation(std::string_view word, Expectation& e, Message& error) {
    // The whole word is kept as text so that messages can quote the expectation as written.
    e.text = std::string(word);
    const auto eq = word.find('=');
    if (eq == std::string_view::npos) {
        error = Msg("expectation '{text}' needs the form name=value", {{"text", e.text}});
        return false;
    }
    const std::string_view name = word.substr(0, eq);
    const std::string_view value = word.substr(eq + 1);
    using F = Expectation::Field;
    if (name == "brake" || name == "power" || name == "reverser") {
        e.field = name == "brake" ? F::Brake : (name == "power" ? F::Power : F::Reverser);
    } else if ((name.starts_with("panel[") || name.starts_with("sound[")) && name.ends_with("]")) {
        e.field = name.starts_with("panel") ? F::Panel : F::Sound;
        // "panel[" and "sound[" are both six characters, so "panel[12]" gives "12". "panel[]"
        // gives an empty index, which is refused as no number.
        const std::string_view index = name.substr(6, name.size() - 7);
        if (!ParseNumber(index, e.index) || e.index < 0 || e.index >= kHostArrayLength) {
            error = Msg("expectation '{text}': the element must be a number from 0 to {last}",
                        {{"text", e.text}, {"last", std::to_string(kHostArrayLength - 1)}});
            return false;
        }
    } else {
        error = Msg("expectation '{text}': expected brake, power, reverser, panel[N] or sound[N] "
                    "before '='",
                    {{"text", e.text}});
        return false;
    }
    // A value of "-" means the element was not written, and only array elements can be unwritten.
    if (value == "-") {
        if (e.field != F::Panel && e.field != F::Sound) {
            error = Msg("expectation '{text}': only panel and sound elements can be unwritten",
                        {{"text", e.text}});
            return false;
        }
        e.unwritten = true;
        return true;
    }
    if (const NumberRead read = ReadNumber(value, e.value); read != NumberRead::Read) {
        const std::initializer_list<std::pair<const char*, std::string>> what = {
            {"text", e.text}, {"value", std::string(value)}};
        error = read == NumberRead::OutOfRange
                    ? Msg("expectation '{text}': '{value}' is out of range: a whole number from "
                          "{lowest} to {highest}",
                          {{"text", e.text},
                           {"value", std::string(value)},
                           {"lowest", kLowest},
                           {"highest", kHighest}})
                : e.field >= F::Panel
                    ? Msg("expectation '{text}': '{value}' is not a whole number or '-'", what)
                    : Msg("expectation '{text}': '{value}' is not a whole number", what);
        return false;
    }
    return true;
}

// The line without its comment. A '#' starts one where it cannot belong to
// a value: first on the line; on a 'settings' line never, since the rest of
// the line is the file name and folders are named so ("Train #2"); anywhere
// on other lines, as no number, key name or expectation holds one.
std::string_view WithoutComment(std::string_view line) {
    // A line that is blank, or starts with '#', gives an empty view and so no command.
    line = TrimSpaces(line);
    if (line.empty() || line.starts_with('#')) {
        return {};
    }
    const Verb* verb = FindVerb(line.substr(0, std::min(line.find_first_of(" \t"), line.size())));
    // A verb taking a file keeps the whole line, so "settings Train #2/x.ini" keeps its '#'. On
    // any other line, as in "key E # press", the text from '#' on is dropped.
    if (verb != nullptr && verb->takes == Takes::File) {
        return line;
    }
    return TrimSpaces(line.substr(0, line.find('#')));
}

} // namespace

std::string_view TrimSpaces(std::string_view s) {
    // Spaces, tabs and CR are trimmed; a view of only those gives an empty view.
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) {
        return {};
    }
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

bool ParseKey(std::string_view word, std::int32_t& code) {
    // A key name is tried first. Otherwise the word must be a number from 0 to kLastKeyCode, so
    // "-1" is refused.
    if (const auto named = KeyCodeFromName(word)) {
        code = *named;
        return true;
    }
    return ParseNumber(word, code) && code >= 0 && code <= kLastKeyCode;
}

namespace {

// The argument of a verb that takes one word, into `c`.
bool ParseArgument(const Verb& verb, std::string_view word, Command& c, Message& error) {
    switch (verb.takes) {
    case Takes::Number:
    case Takes::Count:
        // Numbers and counts share the reader. Only the out-of-range message differs, giving 1 as
        // the lowest value for a count.
        switch (ReadNumber(word, c.value)) {
        case NumberRead::Read:
            break;
        case NumberRead::NotANumber:
            error = Msg("'{word}' is not a whole number", {{"word", std::string(word)}});
            return false;
        case NumberRead::OutOfRange:
            error = Msg("'{word}' is out of range: '{verb}' takes a whole number from {lowest} to "
                        "{highest}",
                        {{"word", std::string(word)},
                         {"verb", verb.name},
                         {"lowest", verb.takes == Takes::Count ? "1" : kLowest},
                         {"highest", kHighest}});
            return false;
        }
        // A count must be at least 1, so "frames 0" is refused even though it reads as a number.
        if (verb.takes == Takes::Count && c.value < 1) {
            error = Msg("'{verb}' takes a count of at least 1", {{"verb", verb.name}});
            return false;
        }
        return true;
    case Takes::Key:
        if (!ParseKey(word, c.value)) {
            error = With(Msg("'{word}' is no key: use a key name ({names}) or a code 0 to {last}",
                             {{"word", std::string(word)}, {"last", std::to_string(kLastKeyCode)}}),
                         "names", KeyNameList());
            return false;
        }
        return true;
    case Takes::Nothing:
    case Takes::File:
    // These kinds take no single word, and ParseLine never sends them here.
    case Takes::Expectations:
        break;
    }
    return true;
}

} // namespace

// Each line adds at most one command, and a line without words succeeds with none. c.value starts
// from the verb's own value, and an argument overwrites it.
bool ParseLine(std::string_view line, std::vector<Command>& commands, Message& error) {
    line = WithoutComment(line);
    const auto words = SplitWords(line);
    if (words.empty()) {
        return true;
    }
    Command c;
    c.text = std::string(line);
    const Verb* verb = FindVerb(words[0]);
    if (verb == nullptr) {
        error = With(Msg("unknown command '{verb}' (known: {verbs})",
                         {{"verb", std::string(words[0])}}),
                     "verbs", VerbNames());
        return false;
    }
    c.op = verb->op;
    c.value = verb->value;
    const std::size_t arguments = words.size() - 1;
    switch (verb->takes) {
    case Takes::File:
        // A file is the rest of the line after the verb, trimmed, so spaces inside the name are
        // kept, unlike with split words.
        c.file = std::string(TrimSpaces(line.substr(words[0].size())));
        if (c.file.empty()) {
            error = Msg("'{verb}' takes a file name", {{"verb", verb->name}});
            return false;
        }
        break;
    case Takes::Expectations:
        if (arguments == 0) {
            error = Msg("'{verb}' needs at least one name=value", {{"verb", verb->name}});
            return false;
        }
        for (std::size_t i = 1; i < words.size(); ++i) {
            Expectation e;
            if (!ParseExpectation(words[i], e, error)) {
                return false;
            }
            c.expects.push_back(e);
        }
        break;
    case Takes::Nothing:
        if (arguments != 0) {
            error = Msg("'{verb}' takes no argument", {{"verb", verb->name}});
            return false;
        }
        break;
    case Takes::Number:
    case Takes::Count:
    case Takes::Key:
        if (arguments != 1) {
            error = Msg("'{verb}' takes one argument", {{"verb", verb->name}});
            return false;
        }
        if (!ParseArgument(*verb, words[1], c, error)) {
            return false;
        }
        break;
    }
    commands.push_back(std::move(c));
    return true;
}

std::string TextOfSession(std::string_view bytes) {
    std::string text;
    switch (ini::EncodingOf(bytes)) {
    case ini::Encoding::Utf16LittleEndian:
    case ini::Encoding::Utf16BigEndian:
        // substr(2) skips the two-byte byte order mark before the UTF-16 text is converted.
        ini::AppendUtf16(bytes.substr(2), ini::EncodingOf(bytes) == ini::Encoding::Utf16BigEndian,
                         text);
        return text;
    case ini::Encoding::Bytes:
        break;
    }
    // A UTF-8 mark is dropped before the remaining bytes are passed to Utf8FromSystemText.
    if (bytes.starts_with(ini::kUtf8Mark)) {
        bytes.remove_prefix(ini::kUtf8Mark.size());
    }
    // No UTF-8: ANSI, as Notepad saves it, in the system's code page.
    return Utf8FromSystemText(bytes);
}

bool ParseSession(std::string_view text, const std::string& file, std::vector<Command>& commands,
                  SessionError& error) {
    commands.clear();
    int line_number = 0;
    bool framed = false;
    while (!text.empty()) {
        // Blank and comment lines are counted too, so an error's line number is the file's own
        // line.
        ++line_number;
        // Lines end as in a settings file: at CR, LF or CR LF.
        const std::string_view line = ini::NextLine(text);
        // The size before the line tells whether the line added a command; the order checks only
        // apply when it did.
        const std::size_t before = commands.size();
        error.file = file;
        error.line = line_number;
        if (!ParseLine(line, commands, error.what)) {
            return false;
        }
        if (commands.size() > before) {
            Command& c = commands.back();
            c.line = line_number;
            if (c.op == Op::Expect && !framed) {
                error.what = Msg("'expect' checks the frame just run, and no frame has run yet");
                return false;
            }
            // Any earlier command makes the size exceed 1, so settings is accepted only as the
            // very first command.
            if (c.op == Op::Settings && commands.size() > 1) {
                error.what = Msg("'settings' must come once, before any call");
                return false;
            }
            // framed turns true at the first frames line and stays true, allowing every later
            // expect.
            framed = framed || c.op == Op::Frames;
        }
    }
    return true;
}

// Printable runs over the whole message, file name included, along with the line's own text.
std::string Words(const SessionError& error, Language language) {
    // The line's own text is in it, and is shown, never sent to the
    // terminal as it is: an ESC in a session drives no terminal.
    return Printable(error.file + ":" + std::to_string(error.line) + ": " +
                     Words(error.what, language));
}

} // namespace dravenlox::workbench
