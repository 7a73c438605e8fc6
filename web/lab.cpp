// The Lab's binding: the page drives the module's very code (its exports,
// settings load and key switch) through the stand-in's own session runner,
// story and check, one session line at a time. Nothing here decides what the
// key does; it only hands text across.
#include <emscripten/bind.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "check.h"
#include "files.h"
#include "host/exports.h"
#include "host/module_state.h"
#include "recording.h"
#include "reference.h"
#include "runner.h"
#include "session.h"
#include "settings/settings.h"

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

void WriteFile(const char* path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

struct Lab {
    ModuleApi api;
    Runner runner;
    std::ostringstream out;
    std::ostringstream err;

    Lab() {
        // The exports, linked in: what the host would find by name.
#define DRAVENLOX_LINKED(name, result, parameters, arguments) api.name = &::name;
        DRAVENLOX_EXPORTS(DRAVENLOX_LINKED)
#undef DRAVENLOX_LINKED
        std::filesystem::create_directories("/lab");
        // What the module entry does on attach: the settings file beside it.
        std::snprintf(Module().settings_path.text, sizeof Module().settings_path.text, "%s",
                      kModuleSettings);
        runner.api = &api;
        runner.out = &out;
        runner.err = &err;
        runner.json = true;
        runner.file = "lab";
        runner.reference.settings_file = kModuleSettings;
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

// Carries out one session line. Answers {"ok", "error", "output"}: output
// holds what dravenlox-host run --json prints for it, one JSON text a line.
std::string Call(const std::string& line) {
    Lab& lab = TheLab();
    std::vector<Command> commands;
    std::string error;
    if (!ParseLine(line, commands, error)) {
        return Dump({{"ok", false}, {"error", error}, {"output", Json::array()}});
    }
    for (const Command& c : commands) {
        if (c.op == Op::Settings) {
            return Dump({{"ok", false},
                         {"error", "the Lab's settings are the text beside the key"},
                         {"output", Json::array()}});
        }
        Execute(lab.runner, c);
    }
    return Dump({{"ok", true}, {"error", ""}, {"output", Lines(lab.out)}});
}

// The settings file the module reads at the next Initialize.
void SetSettings(const std::string& text) {
    TheLab();
    WriteFile(kModuleSettings, text);
}

// What check prints of `text`, as text and as JSON.
std::string CheckDraft(const std::string& text) {
    TheLab();
    WriteFile(kDraftSettings, text);
    CheckReport report = CheckSettings(kDraftSettings);
    report.path = "the settings text";
    std::ostringstream as_text;
    std::ostringstream as_json;
    PrintReport(report, as_text, false);
    PrintReport(report, as_json, true);
    return Dump({{"text", as_text.str()}, {"report", Json::parse(as_json.str(), nullptr, false)}});
}

// The module's settings (as of the last Initialize) and run-time state, for
// the drawing of the key.
std::string State() {
    TheLab();
    const ModuleState& m = Module();
    const PluginSettings& s = m.settings;
    const PluginRuntime& r = m.runtime;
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
                 {"keys", [] {
                      Json names = Json::array();
                      for (const KeyCodeName& k : kKeyCodeNames) {
                          names.push_back(k.name);
                      }
                      return names;
                  }()}});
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
    emscripten::function("setSettings", &SetSettings);
    emscripten::function("check", &CheckDraft);
    emscripten::function("sessionText", &SessionText);
    emscripten::function("state", &State);
    emscripten::function("examples", &Examples);
}
