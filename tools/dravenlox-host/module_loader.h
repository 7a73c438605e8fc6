// Loads a module file at run time and finds its sixteen exports, as the host
// does. Used by the host stand-in and by the end-to-end tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/export_list.h"
#include "host/host_records.h"
#include "messages.h"

namespace dravenlox::standin {

// The module's exports, as the host finds them by name.
struct ModuleApi {
#define DRAVENLOX_API_SLOT(name, result, parameters, arguments) result(*name) parameters = nullptr;
    DRAVENLOX_EXPORTS(DRAVENLOX_API_SLOT)
#undef DRAVENLOX_API_SLOT
};

struct LoadedModule {
    void* handle = nullptr;
    ModuleApi api;
    // The module's full name as the system gives it to the module itself,
    // and the settings file it therefore reads (both UTF-8). The settings
    // file is empty when the module's folder is too deep for one: the module
    // then runs on its defaults.
    std::string file;
    std::string settings_file;
};

// Why `path` (UTF-8) can be no module at all: there is no such file, or it
// is a folder. None when there is a file to try.
std::optional<Message> ModuleFileProblem(const std::string& path);

// Loads `path` (UTF-8) and resolves every export. On failure nothing stays loaded
// and `error` names the file and what is wrong with it (the missing export,
// or the loader's own words).
bool LoadModule(const std::string& path, LoadedModule& module, Message& error);
void UnloadModule(LoadedModule& module);

// Catches the lines a module sends for a debug-output viewer while it runs
// one call (it tells what it read at Initialize). On Windows these are
// OutputDebugString's, seen by a vectored exception handler before any
// debugger would; elsewhere the module writes them to standard error when
// DRAVENLOX_DEBUG is set, and standard error is caught for the call.
struct DebugCapture {
    void* state = nullptr;
};
void BeginDebugCapture(DebugCapture& capture);
// The lines caught since BeginDebugCapture, as UTF-8.
std::vector<std::string> EndDebugCapture(DebugCapture& capture);

// `text` (UTF-8) as a line caught above shows it when the module's system
// sent it narrow (Windows before 10, Wine): in the system's code page, a
// character the page lacks as '?'. The same text elsewhere.
std::string AsNarrowDebugText(const std::string& text);

} // namespace dravenlox::standin
