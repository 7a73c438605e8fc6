/*
 * Builds the one report line into a fixed LoadReport buffer. A Writer appends ASCII text, paths,
 * decimal numbers and key names one character at a time, and drops characters once the buffer is
 * full, so the text always stays terminated. FormatLoadReport checks three cases in order: there
 * is no settings path at all, the file at the path was not read, or the file was read. Only in the
 * last case does it list every one-value setting, taken from kSettingRows.
 */
#include "host/load_report.h"

#include <cstdint>
#include <cstdio>

namespace dravenlox {
namespace {

// Appends to the report, cutting at its capacity: the line is only told.
struct Writer {
    LoadReport& r;
    void Char(PathChar c) noexcept {
        // Keeps the last slot for the terminator, so a capacity of N holds at most N-1 characters;
        // anything past that is dropped without notice, and the line is cut short.
        if (r.size + 1 < kLoadReportCapacity) {
            r.text[r.size++] = c;
            r.text[r.size] = 0;
        }
    }
    void Ascii(const char* text) noexcept {
        for (; *text != '\0'; ++text) {
            Char(static_cast<PathChar>(*text));
        }
    }
    void Path(const PathChar* text) noexcept {
        for (; *text != 0; ++text) {
            Char(*text);
        }
    }
    void Number(std::int32_t n) noexcept {
        char digits[16];
        // Sixteen characters hold any 32-bit value with its sign; the value is cast to long to
        // match %ld.
        std::snprintf(digits, sizeof digits, "%ld", static_cast<long>(n));
        Ascii(digits);
    }
    // A code with a known key name is shown by that name; any other code is shown as its number.
    void Key(std::int32_t code) noexcept {
        const char* name = KeyNameFromCode(code);
        if (name != nullptr) {
            Ascii(name);
        } else {
            Number(code);
        }
    }
};

// Why the file at the settings path was not read, if it was not. The line
// stays in English, the same in every language (see the guide).
bool FormatUnread(const PathChar* path, const ReadOutcome& outcome, Writer& w) noexcept {
    // Returns false only for None, so the caller goes on to write the "read" line; each other
    // fault writes its reason followed by the defaults suffix.
    switch (outcome.fault) {
    case FileFault::None:
        return false;
    case FileFault::Missing:
        w.Ascii("no settings file at ");
        w.Path(path);
        break;
    case FileFault::Folder:
        w.Path(path);
        w.Ascii(" is a folder, not a settings file");
        break;
    case FileFault::Other:
        w.Ascii("cannot read ");
        w.Path(path);
        w.Ascii(": system error ");
        w.Number(static_cast<std::int32_t>(outcome.code));
        break;
    case FileFault::Denied:
    case FileFault::NotPlain:
    case FileFault::InUse:
    case FileFault::TooLong:
    case FileFault::NoMemory:
        w.Ascii("cannot read ");
        w.Path(path);
        w.Ascii(": ");
        w.Ascii(ReasonWords(outcome.fault));
        break;
    }
    w.Ascii(": running on defaults");
    return true;
}

} // namespace

void FormatLoadReport(const SettingsPath& path, const PathChar* module_file,
                      const ReadOutcome& outcome, const PluginSettings& s,
                      LoadReport& report) noexcept {
    // The report is reset first, so each call builds the line from scratch rather than appending
    // to the previous one.
    report.size = 0;
    report.text[0] = 0;
    Writer w{report};
    w.Ascii("Dravenlox " DRAVENLOX_VERSION ": ");
    // An empty path has two causes: too_long means the path would not fit in kPathCapacity-1
    // characters; otherwise the module's own location was not found.
    if (path.text[0] == 0) {
        if (path.too_long) {
            w.Ascii("the settings path beside ");
            if (module_file != nullptr && module_file[0] != 0) {
                w.Path(module_file);
            } else {
                w.Ascii("the module");
            }
            w.Ascii(" is longer than ");
            w.Number(static_cast<std::int32_t>(kPathCapacity - 1));
            w.Ascii(" characters: running on defaults");
        } else {
            w.Ascii("the module's own location is unknown: running on defaults");
        }
        return;
    }
    if (FormatUnread(path.text, outcome, w)) {
        return;
    }
    w.Ascii("read ");
    w.Path(path.text);
    w.Ascii(": ");
    // Every setting that is one value, as its row tells it.
    for (const SettingRow& row : kSettingRows) {
        // Each row's told text is copied as it stands, and each '#' in it becomes the value: on or
        // off for a flag, a key name or number for a turn key, and a decimal for anything else.
        for (const char* c = row.told; *c != '\0'; ++c) {
            if (*c != '#') {
                w.Char(static_cast<PathChar>(*c));
            } else if (row.kind == SettingKind::Flag) {
                w.Ascii(NumberOf(s, row) != 0 ? "on" : "off");
            } else if (row.kind == SettingKind::TurnKey) {
                w.Key(NumberOf(s, row));
            } else {
                w.Number(NumberOf(s, row));
            }
        }
    }
}

} // namespace dravenlox
