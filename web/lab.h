// What the Lab's binding shares between its two files: the module and its
// runner as the page drives them (lab.cpp), and the settings file, its check
// and the module's numbers (lab_settings.cpp).
#pragma once

#include <emscripten/val.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "messages.h"
#include "module_api.h"
#include "recording.h"
#include "runner.h"
#include "session.h"

namespace dravenlox::lab {

using namespace dravenlox::workbench;
using Json = nlohmann::ordered_json;

// The module's folder in the page's memory: the settings file it reads at
// Initialize.
inline constexpr char kModuleSettings[] = "/lab/Dravenlox.ini";

std::string Dump(const Json& json);
// In one write: the page's file system answers each by a call of its own.
void WriteFile(const char* path, const std::string& bytes);
std::string BytesOf(const emscripten::val& array);
emscripten::val ArrayOf(const std::string& bytes);

// A row of the page's log, kept as records rather than words: the page
// tells its rows again when its language changes.
enum class RowKind : std::uint8_t {
    Frame,
    Start,   // a run started, no frame: the calls that started it
    Checked, // the expectations of an expect line, each held or failed
    Verdict, // how a session played in the page went, as the tool closes one
};
struct LogRow {
    std::int64_t id = 0;
    RowKind kind = RowKind::Frame;
    bool notice = false; // the first frame where the module did otherwise
    bool agrees = true;  // what the reference key tells is true of the module
    std::vector<CallRecord> calls;
    std::vector<Message> said; // Checked and Verdict: what they say
};
// As many rows as the page's log shows, and as many frames as a call
// answers with: a 'frames' line of any length keeps no more.
constexpr std::size_t kLogRows = 200;

// A session file opened in the page, played a command at a time as
// dravenlox-host run plays it.
struct PlayedSession {
    std::string file = "lab"; // its name in what the expectations say
    std::vector<Command> commands;
    std::size_t next = 0;
    std::optional<Message> verdict; // once it has played to its end
    std::optional<SessionError> problem; // why it does not read, if it does not
};

struct Lab {
    ModuleApi api;
    Runner runner;
    // Everything since the last Initialize, for "Save as session".
    Recording recording;
    Language language = kEnglish; // of what the page shows; JSON stays English
    std::deque<LogRow> log;
    std::int64_t next_row = 0;
    PlayedSession session;

    Lab();
    // A runner as for a module just loaded.
    void Fresh();
};

Lab& TheLab();

} // namespace dravenlox::lab
