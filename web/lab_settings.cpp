// The Lab's binding, its settings side: the file the module reads, what
// check makes of it, the text an editor shows for it and the module's own
// numbers, for the page's form and drawing.
#include <emscripten/bind.h>

#include <algorithm>
#include <filesystem>

#include "check.h"
#include "files.h"
#include "host/module_state.h"
#include "lab.h"
#include "reference.h"
#include "settings/settings.h"
#include "settings_text.h"

namespace dravenlox::lab {
namespace {

// The one that check looks over while the author types.
constexpr char kDraftSettings[] = "/lab/draft.ini";
// Built into the page: the examples and the starter settings file.
constexpr char kExamples[] = "/examples";
constexpr char kStarter[] = "/release/Dravenlox.ini";

// The settings file the module reads at the next Initialize.
void SetSettings(emscripten::val bytes) {
    TheLab();
    WriteFile(kModuleSettings, BytesOf(bytes));
}

// The report both as check prints it, in the page's language, and as
// check --json does.
//
// The full report, every warning in English, is made only when asked for
// (LastReport): a file of megabytes can hold tens of thousands of warnings,
// and the page, as the author types, needs their count and the values alone.
CheckReport& Last() {
    static CheckReport last;
    return last;
}

Json Report(const CheckReport& report) {
    std::ostringstream text;
    PrintReport(report, text, false, TheLab().language);
    Json values = Json::object();
    for (const CheckedValue& v : report.values) {
        values[v.name] = {{"value", Words(v.value, kEnglish)},
                          {"from", v.from_file ? "file" : "default"}};
    }
    Last() = report;
    return {{"text", text.str()}, {"settings", values}, {"count", report.warnings.size()}};
}

// The last report in full, as check --json prints it.
std::string LastReport() {
    return Dump(ReportJson(Last()));
}

// What check makes of a file's bytes, as text and as JSON.
std::string CheckBytes(emscripten::val bytes) {
    std::filesystem::create_directories("/lab");
    WriteFile(kDraftSettings, BytesOf(bytes));
    CheckReport report = CheckSettings(kDraftSettings);
    report.path = Words(Msg("the settings text"), TheLab().language);
    return Dump(Report(report));
}

// The same for the text in the page (as UTF-8), saved as the Lab saves it.
std::string CheckText(emscripten::val text) {
    std::filesystem::create_directories("/lab");
    WriteFile(kDraftSettings, FileOfText(BytesOf(text)));
    CheckReport report = CheckSettings(kDraftSettings);
    report.path = Words(Msg("the settings text"), TheLab().language);
    return Dump(Report(report));
}

// A file's bytes as the page shows them, and how they were read.
std::string OpenFile(emscripten::val bytes) {
    const ShownFile shown = TextOfFile(BytesOf(bytes));
    const char* kinds[] = {"plain", "utf8-mark", "utf16-le", "utf16-be", "not-utf8"};
    return Dump({{"text", shown.text}, {"kind", kinds[static_cast<int>(shown.kind)]}});
}

emscripten::val FileBytes(const std::string& text) {
    return ArrayOf(FileOfText(text));
}

std::string SetInText(const std::string& text, const std::string& section, const std::string& key,
                      const std::string& value) {
    return WithSetting(text, section, key, value);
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
    return Dump({{"settings",
                  {{"ECB", s.ECB},
                   {"LeftKeySw", s.LeftKeySw},
                   {"RightKeySw", s.RightKeySw},
                   {"KeySwState", s.KeySwState},
                   {"KeyClSound", s.KeyClSound},
                   {"KeyOpSound", s.KeyOpSound},
                   {"TurnLeft", s.TurnLeft},
                   {"TurnLeftName", KeyName(s.TurnLeft)},
                   {"TurnRight", s.TurnRight},
                   {"TurnRightName", KeyName(s.TurnRight)},
                   {"KeyIndexLeft", s.KeyIndexLeft},
                   {"KeyIndexRight", s.KeyIndexRight}}},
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
                   {"resetReverser", kResetReverser}}},
                 {"keys", keys}});
}

// The examples and the starter file built into the page.
std::string Examples() {
    Json examples = Json::object();
    std::string text;
    if (ReadFile(kStarter, text)) {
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
        if (ReadFile(file, text)) {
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
    emscripten::function("checkText", &CheckText);
    emscripten::function("lastReport", &LastReport);
    emscripten::function("openFile", &OpenFile);
    emscripten::function("fileBytes", &FileBytes);
    emscripten::function("withSetting", &SetInText);
    emscripten::function("state", &State);
    emscripten::function("examples", &Examples);
}
