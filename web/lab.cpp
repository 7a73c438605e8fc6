// The Lab's binding: the page drives the module's very code (its exports,
// settings load and key switch) through the workbench's session runner and
// reference key, one session line at a time. Nothing here decides what the
// key does; it hands text across, and tells the page what was run.
#include <emscripten/bind.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "host/exports.h"
#include "host/module_state.h"
#include "lab.h"
#include "recording.h"
#include "run_json.h"
#include "run_words.h"
#include "session.h"
#include "settings/settings.h"

namespace dravenlox::lab {

std::string Dump(const Json& json) {
    return JsonLine(json);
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

Lab::Lab() {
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

void Lab::Fresh() {
    runner = Runner{};
    runner.api = &api;
    runner.reference.settings_file = kModuleSettings;
    recording = Recording{};
}

Lab& TheLab() {
    static Lab lab;
    return lab;
}

namespace {

Json Failed(const Message& error) {
    return {{"ok", false},
            {"error", Words(error, TheLab().language)},
            {"output", Json::array()},
            {"shown", Json::array()}};
}

LogRow RowOf(RowKind kind) {
    LogRow row;
    row.kind = kind;
    return row;
}

const char* KindName(RowKind kind) {
    switch (kind) {
    case RowKind::Start:
        return "start";
    case RowKind::Checked:
        return "checked";
    case RowKind::Verdict:
        return "verdict";
    case RowKind::Frame:
        break;
    }
    return "frame";
}

// A row's lines in the page's language: the notice, if any, and the calls;
// or what the row says.
Json RowLines(const LogRow& row, Language language) {
    Json lines = Json::array();
    if (row.notice) {
        lines.push_back("! " + Words(NoticeMessage(), language));
    }
    for (const CallRecord& call : row.calls) {
        lines.push_back(Words(CallMessage(call, row.agrees), language));
        if (const auto said = ModuleLine(call)) {
            lines.push_back("< " + *said);
        }
    }
    for (const Message& said : row.said) {
        lines.push_back(Words(said, language));
    }
    return lines;
}

// Adds a row to the log, and answers it for the page: its id and kind, its
// lines, the row it replaces (a run started with no frame after it: nothing
// was run in it), and the oldest row still kept. The page keeps what the
// core keeps, by these.
Json AddRow(Lab& lab, LogRow row) {
    Json replaces;
    if (row.kind == RowKind::Start && !lab.log.empty() && lab.log.back().kind == RowKind::Start) {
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
            {"kind", KindName(added.kind)},
            {"lines", RowLines(added, lab.language)},
            {"replaces", replaces},
            {"first", lab.log.front().id}};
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

// What a call answers the page: the frames it ran (their JSON, as
// dravenlox-host run --json prints them, and their rows of the log), the
// last kLogRows of them only, with how many there were; the version asked
// for; the expectations checked, as their row of the log.
struct Answer {
    std::deque<std::pair<Json, Json>> frames;
    std::int64_t count = 0;
    Json output = Json::array();
    LogRow checks = RowOf(RowKind::Checked);
};

void Take(Lab& lab, const RunRecord& record, Answer& answer) {
    RecordRun(lab.recording, lab.runner, record);
    switch (record.kind) {
    case RecordKind::Frame: {
        const FrameRecord& f = *record.frame;
        ++answer.count;
        LogRow row = RowOf(RowKind::Frame);
        row.notice = f.first_disagreement;
        row.agrees = f.agrees;
        row.calls = f.calls;
        answer.frames.emplace_back(FrameJson(f), AddRow(lab, std::move(row)));
        if (answer.frames.size() > kLogRows) {
            answer.frames.pop_front();
        }
        break;
    }
    case RecordKind::Version:
        answer.output.push_back(JsonLine(VersionJson(record.version)));
        break;
    case RecordKind::Expectation:
        answer.checks.said.push_back(ExpectationMessage(record.expectation, lab.session.file));
        break;
    case RecordKind::Call:
        break; // told with the frame after it
    }
}

// Carries out commands, and answers as Call does.
Json Carried(Lab& lab, const std::vector<Command>& commands) {
    Answer answer;
    for (const Command& c : commands) {
        Step step{c};
        RunRecord record;
        while (Next(lab.runner, step, record)) {
            Take(lab, record, answer);
        }
    }
    Json shown = Json::array();
    for (auto& [frame, row] : answer.frames) {
        answer.output.push_back(JsonLine(frame));
        shown.push_back(std::move(row));
    }
    if (!answer.checks.said.empty()) {
        shown.push_back(AddRow(lab, std::move(answer.checks)));
    }
    return {{"ok", true},
            {"error", ""},
            {"output", answer.output},
            {"shown", shown},
            {"frames", answer.count}};
}

// Carries out one session line. Answers {"ok", "error", "output", "shown",
// "frames"}: output holds the JSON texts of the frames (and a version) as
// dravenlox-host run --json prints them, the last kLogRows of them; shown
// each one's row of the log and its lines for the page, and the row of the
// expectations checked, each held or failed; frames how many the line ran.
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
    }
    return Dump(Carried(lab, commands));
}

// The module as a vehicle's load leaves it: loaded afresh, nothing told.
void FreshModule(Lab& lab) {
    ModuleState& m = Module();
    m.settings = PluginSettings{};
    m.runtime = PluginRuntime{};
    lab.Fresh();
}

// What the simulator does when a vehicle is loaded: the module loaded
// afresh, the vehicle reported, and a run started. Answers the log's row of
// the calls made, told as a session's calls are, for the page to show.
std::string NewRun(int notches) {
    Lab& lab = TheLab();
    FreshModule(lab);
    lab.session = PlayedSession{};
    for (const std::string& line :
         {SessionLine(Op::Vehicle, notches), SessionLine(Op::Initialize, 0)}) {
        std::vector<Command> commands;
        Message error;
        if (!ParseLine(line, commands, error)) {
            return Dump(Failed(error));
        }
        Step step{commands.front()};
        RunRecord record;
        while (Next(lab.runner, step, record)) {
            RecordRun(lab.recording, lab.runner, record);
        }
    }
    // They belong to no frame: the author's first frame starts from here.
    LogRow start = RowOf(RowKind::Start);
    start.calls = std::move(lab.runner.calls);
    lab.runner.calls.clear();
    return Dump({{"ok", true}, {"shown", AddRow(lab, std::move(start))}});
}

// A session file's bytes, read as dravenlox-host run reads one, and kept to
// be played: answers whether it reads and the settings file it names (null
// for none). Why it does not read is kept, for SessionWords to tell.
std::string ReadSession(emscripten::val bytes, const std::string& name) {
    Lab& lab = TheLab();
    lab.session = PlayedSession{};
    lab.session.file = name;
    SessionError error;
    if (!ParseSession(TextOfSession(BytesOf(bytes)), name, lab.session.commands, error)) {
        lab.session.commands.clear();
        lab.session.problem = error;
        return Dump({{"ok", false}});
    }
    Json settings;
    std::erase_if(lab.session.commands, [&](const Command& c) {
        if (c.op == Op::Settings) {
            settings = c.file;
        }
        return c.op == Op::Settings;
    });
    return Dump({{"ok", true}, {"settings", settings}});
}

// The session read last starts as dravenlox-host run starts one: on a
// module loaded afresh, with the settings file the page gave it. Answers
// the log's row that says so.
std::string StartSession() {
    Lab& lab = TheLab();
    PlayedSession session = std::move(lab.session);
    FreshModule(lab);
    lab.session = std::move(session);
    lab.session.next = 0;
    lab.session.verdict.reset();
    LogRow start = RowOf(RowKind::Start);
    start.said.push_back(
        Msg("{file}, played as dravenlox-host run plays it, on the module loaded afresh:",
            {{"file", lab.session.file}}));
    return Dump({{"ok", true}, {"shown", AddRow(lab, std::move(start))}});
}

// The next command of the session, answered as Call answers, with whether
// the session is done. At its end, the closing verdict as the tool's, a row
// of the log.
std::string PlayStep() {
    Lab& lab = TheLab();
    PlayedSession& session = lab.session;
    Json answer;
    if (session.next < session.commands.size()) {
        answer = Carried(lab, {session.commands[session.next++]});
    } else {
        answer = {{"ok", true}, {"output", Json::array()}, {"shown", Json::array()}};
    }
    const bool done = session.next >= session.commands.size();
    if (done && !session.verdict) {
        session.verdict = SummaryMessage(lab.runner);
        LogRow verdict = RowOf(RowKind::Verdict);
        verdict.said.push_back(*session.verdict);
        answer["shown"].push_back(AddRow(lab, std::move(verdict)));
    }
    answer["done"] = done;
    return Dump(answer);
}

// What the page says of the session read last, in its language: why it
// does not read, or, once it has played to its end, how it went, as
// dravenlox-host closes a run. Null for neither.
std::string SessionWords() {
    const Lab& lab = TheLab();
    const PlayedSession& session = lab.session;
    return Dump(
        {{"problem", session.problem ? Json(Words(*session.problem, lab.language)) : Json()},
         {"verdict", session.verdict ? Json(Words(*session.verdict, lab.language)) : Json()}});
}

// The language of what the page shows: "en", or a catalogue's code.
void SetLanguage(const std::string& code) {
    TheLab().language = LanguageOf(code);
}

// Everything since the last Initialize as a session that replays it; empty
// before the first.
std::string SessionText() {
    return RecordedSession(TheLab().recording,
                           {"Dravenlox Lab session: everything since the last Initialize, with a "
                            "check",
                            "after each frame. Replay it against the module with",
                            "  dravenlox-host run --settings Dravenlox.ini lab.session"});
}

} // namespace
} // namespace dravenlox::lab

EMSCRIPTEN_BINDINGS(dravenlox_lab) {
    using namespace dravenlox::lab;
    emscripten::function("call", &Call);
    emscripten::function("setLanguage", &SetLanguage);
    emscripten::function("startRun", &NewRun);
    emscripten::function("sessionText", &SessionText);
    emscripten::function("retell", &Retell);
    emscripten::function("readSession", &ReadSession);
    emscripten::function("startSession", &StartSession);
    emscripten::function("playStep", &PlayStep);
    emscripten::function("sessionWords", &SessionWords);
}
