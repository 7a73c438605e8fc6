// The Lab's binding, its settings side: the file the module reads, what
// check makes of it, the text an editor shows for it and the module's own
// numbers, for the page's form and drawing.
#include <emscripten/bind.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <sstream>

#include "check.h"
#include "check_render.h"
#include "files.h"
#include "host/module_state.h"
#include "key_names.h"
#include "lab.h"
#include "settings/settings.h"
#include "settings_text.h"

namespace dravenlox::lab {
namespace {

// Built into the page: the examples and the starter settings file.
constexpr char kExamples[] = "/examples";
constexpr char kStarter[] = "/release/Dravenlox.ini";

// The settings file the module reads at the next Initialize.
void SetSettings(emscripten::val bytes) {
    TheLab();
    WriteFile(kModuleSettings, BytesOf(bytes));
}

// The report both as check prints it, in the page's language, and as data
// for the form: each setting's number (a table's numbers), and whether the
// file gave it.
//
// The full report, every warning in English, is made only when asked for
// (LastReport): a file of megabytes can hold tens of thousands of warnings,
// and the page, as the author types, needs their count and the values alone.
CheckReport& Last() {
    static CheckReport last;
    return last;
}

// What check makes of a file's bytes, read straight from the page's memory.
std::string CheckBytes(emscripten::val bytes) {
    CheckReport& report = Last();
    report = CheckSettings(BytesOf(bytes), Words(Msg("the settings text"), TheLab().language));
    std::ostringstream text;
    PrintReport(report, text, TheLab().language);
    Json values = Json::object();
    for (const CheckedSetting& v : report.values) {
        Json value = {{"from", v.from_file ? "file" : "default"}};
        if (v.row->kind == SettingKind::Table) {
            value["numbers"] = v.numbers;
        } else {
            value["number"] = v.number;
        }
        values[v.name] = value;
    }
    return Dump({{"text", text.str()}, {"settings", values}, {"count", report.warnings.size()}});
}

// The last report in full, as check --json prints it.
std::string LastReport() {
    return Dump(ReportJson(Last()));
}

// How a file's bytes are laid out, for the page to show each line in the
// encoding the author chooses and keep the bytes of every line not edited.
std::string OpenFile(emscripten::val bytes) {
    const FileLayout layout = LayoutOf(BytesOf(bytes));
    const char* encodings[] = {"bytes", "utf-16le", "utf-16be"};
    Json lines = Json::array();
    for (const FileLine& line : layout.lines) {
        lines.push_back({line.start, line.end, line.next});
    }
    return Dump({{"encoding", encodings[static_cast<int>(layout.encoding)]},
                 {"utf8Mark", layout.utf8_mark},
                 {"utf8", layout.utf8},
                 {"lineEnd", layout.line_end},
                 {"lines", lines}});
}

// The bytes of a new file written from text.
emscripten::val FileBytes(const std::string& text) {
    return ArrayOf(FileOfText(text));
}

emscripten::val SetInFile(emscripten::val bytes, const std::string& section, const std::string& key,
                          const std::string& value) {
    return ArrayOf(WithSetting(BytesOf(bytes), section, key, value));
}

// Where saved bytes hold characters beyond ASCII, for the page's note.
std::string BeyondAsciiIn(emscripten::val bytes) {
    const BeyondAscii found = FindBeyondAscii(BytesOf(bytes));
    auto kind = [](ini::LineKind k) {
        return k == ini::LineKind::Comment  ? "comment"
               : k == ini::LineKind::Header ? "section"
                                            : "setting";
    };
    Json first =
        found.first == 0 ? Json() : Json{{"number", found.first}, {"kind", kind(found.first_kind)}};
    Json read =
        found.read == 0 ? Json() : Json{{"number", found.read}, {"kind", kind(found.read_kind)}};
    return Dump({{"first", first}, {"read", read}});
}

// The module's settings (as of the last Initialize) and run-time state, for
// the drawing of the key, with the host's limits.
std::string State() {
    TheLab();
    const ModuleState& m = Module();
    const PluginSettings& s = m.settings;
    const PluginRuntime& r = m.runtime;
    auto shown = [](std::int32_t element) { return element >= 0 && element < kHostArrayLength; };
    Json keys = Json::array();
    for (const KeyCodeName& k : kKeyCodeNames) {
        keys.push_back(k.name);
    }
    // Every setting by its field's name, as the settings table has them: a
    // flag as true or false, a turn key with its name beside its code.
    Json settings = Json::object();
    for (const SettingRow& row : kSettingRows) {
        switch (row.kind) {
        case SettingKind::Flag:
            settings[row.key] = s.*row.flag;
            break;
        case SettingKind::Table:
            settings[row.section] = s.*row.table;
            break;
        case SettingKind::TurnKey:
            settings[std::string(row.key) + "Name"] = KeyName(s.*row.number);
            [[fallthrough]];
        case SettingKind::Count:
        case SettingKind::Element:
            settings[row.key] = s.*row.number;
            break;
        }
    }
    return Dump({{"settings", settings},
                 {"runtime",
                  {{"KeyPosition", r.KeyPosition},
                   {"OpSoundCommand", r.OpSoundCommand},
                   {"ClSoundCommand", r.ClSoundCommand},
                   {"DriverPower", r.DriverPower},
                   {"DriverBrake", r.DriverBrake},
                   {"DriverReverser", r.DriverReverser},
                   {"EmergencyBrake", r.EmergencyBrake}}},
                 // What the module writes at all: an element outside the
                 // host's arrays never is.
                 {"written",
                  {{"panel", shown(s.KeySwState)},
                   {"closeSound", shown(s.KeyClSound)},
                   {"openSound", shown(s.KeyOpSound)}}},
                 {"limits",
                  {{"arrayLength", kHostArrayLength},
                   {"maxPositions", kMaxKeyPositions},
                   {"resetBrake", kResetBrake},
                   {"resetReverser", kResetReverser},
                   {"fewestNotches", kFewestBrakeNotches},
                   {"mostNotches", kMostBrakeNotches},
                   {"defaultNotches", kDefaultBrakeNotches},
                   {"valueMin", std::numeric_limits<std::int32_t>::min()},
                   {"valueMax", std::numeric_limits<std::int32_t>::max()},
                   // What the sound elements hold: a sound to play, none, and
                   // nothing yet in a module just loaded.
                   {"sounds",
                    {{"play", kSoundPlay},
                     {"idle", kSoundIdle},
                     {"none", PluginRuntime{}.OpSoundCommand}}}}},
                 {"keys", keys}});
}

const char* KindName(SettingKind kind) {
    switch (kind) {
    case SettingKind::Flag:
        return "flag";
    case SettingKind::Count:
        return "count";
    case SettingKind::Element:
        return "element";
    case SettingKind::TurnKey:
        return "key";
    case SettingKind::Table:
        return "table";
    }
    return "";
}

// The settings, as the module's one table of them names them, for the
// page's form: section, key, kind, the range the module takes, its default
// and its label in the page's language. A table names its count.
std::string SettingRows() {
    Json rows = Json::array();
    for (const SettingRow& row : kSettingRows) {
        Json r = {{"section", row.section},
                  {"key", row.key},
                  {"name", row.kind == SettingKind::Table
                               ? std::string(row.section)
                               : std::string(row.section) + "/" + row.key},
                  {"kind", KindName(row.kind)},
                  {"lowest", row.lowest},
                  {"highest", row.highest},
                  {"fallback", row.fallback},
                  {"label", Words(MessageOf(row.label), TheLab().language)}};
        if (row.count != nullptr) {
            for (const SettingRow& count : kSettingRows) {
                if (count.number == row.count) {
                    r["count"] = std::string(count.section) + "/" + count.key;
                }
            }
        }
        rows.push_back(r);
    }
    return Dump(rows);
}

// A message in the page's language: its English text (the catalogues' key)
// and its arguments (a list of names and values, in turn), {name} filled in
// as the tool fills it. Plain values from the page, not JSON: a JSON reader
// in the core would weigh on every load of the page.
std::string Say(const std::string& text, emscripten::val arguments) {
    Message message = MessageOf(text.c_str());
    const std::vector<std::string> pairs =
        arguments.isArray() ? emscripten::vecFromJSArray<std::string>(arguments)
                            : std::vector<std::string>{};
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        message.arguments.emplace_back(pairs[i].c_str(), pairs[i + 1]);
    }
    return Words(message, TheLab().language);
}

// What the page says of the key, from the module's settings and state as of
// now, in the page's language: what each turn key does (a side without
// positions only turns back toward off), and where the key stands and what
// the panel shows.
std::string KeyWords() {
    TheLab();
    const ModuleState& m = Module();
    const PluginSettings& s = m.settings;
    const std::int32_t at = m.runtime.KeyPosition;
    const Language language = TheLab().language;
    auto turn = [&](const std::string& key, std::int32_t here, std::int32_t there, bool left) {
        if (here > 0) {
            return left ? Msg("{key} turns left", {{"key", key}})
                        : Msg("{key} turns right", {{"key", key}});
        }
        if (there > 0) {
            return left ? Msg("{key} only turns back toward off: there are no left positions",
                              {{"key", key}})
                        : Msg("{key} only turns back toward off: there are no right positions",
                              {{"key", key}});
        }
        return Msg("{key} does not move the key: there are no positions", {{"key", key}});
    };
    const Message left = turn(KeyName(s.TurnLeft), s.LeftKeySw, s.RightKeySw, true);
    const Message right = turn(KeyName(s.TurnRight), s.RightKeySw, s.LeftKeySw, false);
    Message status;
    if (at == 0) {
        status = s.ECB ? Msg("The key is off: power and reverser are held at 0, the brake at "
                             "emergency.")
                       : Msg("The key is off: power and reverser are held at 0.");
    } else if (s.KeySwState >= 0 && s.KeySwState < kHostArrayLength) {
        status = With(Msg("The key is at {position}: panel element {element} shows {value}.",
                          {{"element", std::to_string(s.KeySwState)},
                           {"value", std::to_string(PanelValueOf(s, at).value_or(0))}}),
                      "position", PositionName(at));
    } else {
        status = With(Msg("The key is at {position}: panel element {element} is outside 0 to "
                          "{last}, so the module shows nothing on the panel.",
                          {{"element", std::to_string(s.KeySwState)},
                           {"last", std::to_string(kHostArrayLength - 1)}}),
                      "position", PositionName(at));
    }
    return Dump({{"turnLeft", Words(left, language)},
                 {"turnRight", Words(right, language)},
                 {"status", Words(status, language)}});
}

// The panel value of a position of the key as the module read it; null for
// off and for a position the key does not have.
std::string PanelValue(int position) {
    TheLab();
    const std::optional<std::int32_t> value = PanelValueOf(Module().settings, position);
    return Dump(value ? Json(*value) : Json());
}

// A position of the key as authors name it, in the page's language.
std::string PositionNamed(int position) {
    return Words(PositionName(position), TheLab().language);
}

// The language of the page: the first of the browser's languages (a list,
// in order) that there is a catalogue for, chosen as the tool chooses; "en"
// else.
std::string ChooseLanguage(emscripten::val wanted) {
    if (wanted.isArray()) {
        for (const std::string& language : emscripten::vecFromJSArray<std::string>(wanted)) {
            bool known = false;
            const Language found = LanguageOf(language, &known);
            if (known) {
                return std::string(CodeOf(found));
            }
        }
    }
    return "en";
}

// The languages of the page's switch: each code and the language's own name.
std::string Languages() {
    Json languages = Json::array({Json::array({"en", "English"})});
    for (const Catalog& catalog : Catalogs()) {
        languages.push_back(Json::array({catalog.code, catalog.name}));
    }
    return Dump(languages);
}

// The examples and the starter file built into the page.
std::string Examples() {
    Json examples = Json::object();
    std::string text;
    if (ReadWholeFile(kStarter, text).Read()) {
        examples["starter"] = {{"ini", text}, {"session", ""}};
    }
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(kExamples, ec)) {
        files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const std::string kind = file.extension() == ".ini" ? "ini" : "session";
        if (ReadWholeFile(file, text).Read()) {
            examples[file.stem().string()][kind] = text;
        }
    }
    return Dump(examples);
}

} // namespace
} // namespace dravenlox::lab

EMSCRIPTEN_BINDINGS(dravenlox_lab_settings) {
    using namespace dravenlox::lab;
    emscripten::function("setSettings", &SetSettings);
    emscripten::function("checkBytes", &CheckBytes);
    emscripten::function("lastReport", &LastReport);
    emscripten::function("openFile", &OpenFile);
    emscripten::function("fileBytes", &FileBytes);
    emscripten::function("withSetting", &SetInFile);
    emscripten::function("beyondAscii", &BeyondAsciiIn);
    emscripten::function("state", &State);
    emscripten::function("examples", &Examples);
    emscripten::function("settingRows", &SettingRows);
    emscripten::function("say", &Say);
    emscripten::function("positionName", &PositionNamed);
    emscripten::function("keyWords", &KeyWords);
    emscripten::function("panelValue", &PanelValue);
    emscripten::function("chooseLanguage", &ChooseLanguage);
    emscripten::function("languages", &Languages);
}
