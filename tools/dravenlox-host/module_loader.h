// Loads a module file at run time and finds its sixteen exports, as the host
// does. Used by the host stand-in and by the end-to-end tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "messages.h"
#include "module_api.h"

namespace dravenlox::workbench {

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

} // namespace dravenlox::workbench
