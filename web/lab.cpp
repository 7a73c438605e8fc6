// The Lab's binding: the page drives the module's very code (its exports,
// settings load and key switch) through the stand-in's own session runner,
// reference key and check, one session line at a time. Nothing here decides
// what the key does; it hands text and bytes across, and tells the page the
// module's state for its drawing.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "check.h"
#include "files.h"
#include "host/exports.h"
#include "host/module_state.h"
#include "messages.h"
#include "recording.h"
#include "reference.h"
#include "runner.h"
#include "session.h"
#include "settings/settings.h"
#include "settings_text.h"

namespace {

using namespace dravenlox;
using namespace dravenlox::standin;
using Json = nlohmann::ordered_json;

// The module's folder in the page's memory: the settings file it reads at
// Initialize, and the one that check looks over while the author types.
constexpr char kModuleSettings[] = "/lab/Dravenlox.ini";
constexpr char kDraftSettings[] = "/lab/draft.ini";
// Built into the page: the examples and the starter settings file.
constexpr char kExamples[] = "/examples";
constexpr char kStarter[] = "/release/Dravenlox.ini";

std::string Dump(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// In one write: the page's file system answers each by a call of its own.
void WriteFile(const char* path, const std::string& bytes) {
    if (std::FILE* file = std::fopen(path, "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

std::string BytesOf(const emscripten::val& array) {
    const std::vector<std::uint8_t> bytes =
        emscripten::convertJSArrayToNumberVector<std::uint8_t>(array);
    return std::string(bytes.begin(), bytes.end());
}

emscripten::val ArrayOf(const std::string& bytes) {
    // A copy: a view into the module's memory would move when it grows.
    return emscripten::val::global("Uint8Array")
        .new_(emscripten::typed_memory_view(bytes.size(),
                                            reinterpret_cast<const std::uint8_t*>(bytes.data())));
}

// What a row of the page's log told, kept as messages rather than words:
// the page tells its rows again when its language changes.
struct LogRow {
    std::int64_t id = 0;
    bool start = false; // a run started, no frame
    std::optional<Message> notice;
    std::vector<Message> calls;
};
// As many rows as the page's log shows.
constexpr std::size_t kLogRows = 200;

struct Lab {
    ModuleApi api;
    Runner runner;
    std::ostringstream out;
    std::ostringstream err;
    std::vector<FrameResult> frames; // run by the last call
    Language language = kEnglish;    // of what the page shows; JSON stays English
    std::deque<LogRow> log;
    std::int64_t next_row = 0;

    Lab() {
        // The exports, linked in: what the host would find by name.
#define DRAVENLOX_LINKED(name, result, parameters, arguments) api.name = &::name;
        DRAVENLOX_EXPORTS(DRAVENLOX_LINKED)
#undef DRAVENLOX_LINKED
        std::filesystem::create_directories("/lab");
        // What the module entry does on attach: the settings file beside it.
        std::snprintf(Module().settings_path.text, sizeof Module().settings_path.text, "%s",
                      kModuleSettings);
        Fresh();
    }

    // A runner as for a module just loaded.
    void Fresh() {
        runner = Runner{};
        runner.api = &api;
        runner.out = &out;
        runner.err = &err;
        runner.json = true;
        runner.file = "lab";
        runner.reference.settings_file = kModuleSettings;
        runner.kept = &frames;
        runner.language = language;
        out.str({});
        err.str({});
    }
};

Lab& TheLab() {
    static Lab lab;
    return lab;
}

std::vector<std::string> Lines(std::ostringstream& stream) {
    std::vector<std::string> lines;
    std::istringstream in(stream.str());
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    stream.str({});
    return lines;
}

Json Failed(const Message& error) {
    return {{"ok", false},
            {"error", Words(error, TheLab().language)},
            {"output", Json::array()},
            {"shown", Json::array()}};
}

// A row's lines in the page's language: the notice, if any, and the calls.
Json RowLines(const LogRow& row, Language language) {
    Json lines = Json::array();
    if (row.notice) {
        lines.push_back("! " + Words(*row.notice, language));
    }
    for (const Message& call : row.calls) {
        lines.push_back(Words(call, language));
    }
    return lines;
}

// Adds a row to the log, and answers it for the page: its id, its lines,
// the row it replaces (a run started with no frame after it: nothing was
// run in it), and the oldest row still kept. The page keeps what the core
// keeps, by these.
Json AddRow(Lab& lab, LogRow row) {
    Json replaces;
    if (row.start && !lab.log.empty() && lab.log.back().start) {
        replaces = lab.log.back().id;
        lab.log.pop_back();
    }
    row.id = lab.next_row++;
    lab.log.push_back(std::move(row));
    while (lab.log.size() > kLogRows) {
        lab.log.pop_front();
    }
    const LogRow& added = lab.log.back();
    return {{"row", added.id},
            {"lines", RowLines(added, lab.language)},
            {"replaces", replaces},
            {"first", lab.log.front().id}};
}

// What the frames run by a call showed, in the page's language: for each,
// its row of the log, the calls before it and the notice, if any.
Json Shown(Lab& lab) {
    Json shown = Json::array();
    for (const FrameResult& f : lab.frames) {
        shown.push_back(AddRow(lab, {0, false, f.notice, f.calls}));
    }
    lab.frames.clear();
    return shown;
}

// A row of the log again, in the page's language now; null when it is no
// longer kept.
std::string Retell(double id) {
    Lab& lab = TheLab();
    const auto row = std::find_if(lab.log.begin(), lab.log.end(), [&](const LogRow& r) {
        return r.id == static_cast<std::int64_t>(id);
    });
    return Dump(row == lab.log.end() ? Json() : RowLines(*row, lab.language));
}

// Carries out one session line. Answers {"ok", "error", "output", "shown"}:
// output holds what dravenlox-host run --json prints for it, one JSON text a
// line; shown, each frame's row of the log and its lines for the page.
std::string Call(const std::string& line) {
    Lab& lab = TheLab();
    std::vector<Command> commands;
    Message error;
    if (!ParseLine(line, commands, error)) {
        return Dump(Failed(error));
    }
    for (const Command& c : commands) {
        if (c.op == Op::Settings) {
            return Dump(Failed(Msg("the Lab's settings are the text beside the key")));
        }
        Execute(lab.runner, c);
    }
    return Dump({{"ok", true}, {"error", ""}, {"output", Lines(lab.out)}, {"shown", Shown(lab)}});
}

// What the simulator does when a vehicle is loaded: the module loaded
// afresh, the vehicle reported, and a run started. Answers the log's row of
// the calls made, told as a session's calls are, for the page to show.
std::string NewRun(int notches) {
    Lab& lab = TheLab();
    ModuleState& m = Module();
    m.settings = PluginSettings{};
    m.runtime = PluginRuntime{};
    lab.Fresh();
    for (const std::string& line :
         {"vehicle " + std::to_string(notches), std::string("initialize")}) {
        std::vector<Command> commands;
        Message error;
        if (!ParseLine(line, commands, error)) {
            return Dump(Failed(error));
        }
        Execute(lab.runner, commands.front());
    }
    LogRow start{0, true, std::nullopt, {}};
    for (const ToldCall& call : lab.runner.calls) {
        start.calls.push_back(call.told);
    }
    // They belong to no frame: the author's first frame starts from here.
    lab.runner.calls.clear();
    return Dump({{"ok", true}, {"shown", AddRow(lab, std::move(start))}});
}

// The language of what the page shows: "en", or a catalogue's code.
void SetLanguage(const std::string& code) {
    Lab& lab = TheLab();
    lab.language = LanguageOf(code);
    lab.runner.language = lab.language;
}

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

// Everything since the last Initialize as a session that replays it; empty
// before the first.
std::string SessionText() {
    return RecordedSession(TheLab().runner.recording,
                           {"Dravenlox Lab session: everything since the last Initialize, with a "
                            "check",
                            "after each frame. Replay it against the module with",
                            "  dravenlox-host run --settings Dravenlox.ini lab.session"});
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

EMSCRIPTEN_BINDINGS(dravenlox_lab) {
    emscripten::function("call", &Call);
    emscripten::function("setLanguage", &SetLanguage);
    emscripten::function("startRun", &NewRun);
    emscripten::function("setSettings", &SetSettings);
    emscripten::function("checkBytes", &CheckBytes);
    emscripten::function("checkText", &CheckText);
    emscripten::function("lastReport", &LastReport);
    emscripten::function("openFile", &OpenFile);
    emscripten::function("fileBytes", &FileBytes);
    emscripten::function("withSetting", &SetInText);
    emscripten::function("state", &State);
    emscripten::function("sessionText", &SessionText);
    emscripten::function("retell", &Retell);
    emscripten::function("examples", &Examples);
}
