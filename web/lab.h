// What the Lab's binding shares between its two files: the module and its
// runner as the page drives them (lab.cpp), and the settings file, its check
// and the module's numbers (lab_settings.cpp).
#pragma once

#include <emscripten/val.h>

#include <cstdint>
#include <deque>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "messages.h"
#include "module_api.h"
#include "recording.h"
#include "runner.h"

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
struct LogRow {
    std::int64_t id = 0;
    bool start = false;  // a run started, no frame
    bool notice = false; // the first frame where the module did otherwise
    bool agrees = true;  // what the reference key tells is true of the module
    std::vector<CallRecord> calls;
};
// As many rows as the page's log shows, and as many frames as a call
// answers with: a 'frames' line of any length keeps no more.
constexpr std::size_t kLogRows = 200;

struct Lab {
    ModuleApi api;
    Runner runner;
    // Everything since the last Initialize, for "Save as session".
    Recording recording;
    Language language = kEnglish; // of what the page shows; JSON stays English
    std::deque<LogRow> log;
    std::int64_t next_row = 0;

    Lab();
    // A runner as for a module just loaded.
    void Fresh();
};

Lab& TheLab();

} // namespace dravenlox::lab
