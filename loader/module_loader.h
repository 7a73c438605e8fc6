// Loads a module file at run time and finds its sixteen exports, as the host
// does. Used by the host stand-in, the end-to-end tests and the benchmarks.
#pragma once

#include <optional>
#include <string>

#include "messages.h"
#include "module_api.h"

namespace dravenlox::loader {

struct LoadedModule {
    void* handle = nullptr;
    workbench::ModuleApi api;
    // The module's full name as the system gives it to the module itself,
    // and the settings file it therefore reads (both UTF-8). The settings
    // file is empty when the module's folder is too deep for one: the module
    // then runs on its defaults.
    std::string file;
    std::string settings_file;
};

// Why `path` (UTF-8) can be no module at all: there is no such file, or it
// is a folder. None when there is a file to try.
std::optional<workbench::Message> ModuleFileProblem(const std::string& path);

// Whether `path` starts as a module file of this platform does: a module
// renamed by its author is a module all the same.
bool StartsAsModule(const std::string& path);

// Loads `path` (UTF-8) and resolves every export. On failure nothing stays
// loaded and `error` names the file and what is wrong with it (the missing
// export, or why the system would not load it).
bool LoadModule(const std::string& path, LoadedModule& module, workbench::Message& error);
void UnloadModule(LoadedModule& module);

} // namespace dravenlox::loader
