// The platform's side of loading a module file: opening it, finding an
// export by name, closing it, and where the module itself says it lies.
// module_loader_windows.cpp and module_loader_posix.cpp each hold one.
#pragma once

#include <string>

#include "messages.h"

namespace dravenlox::loader {

// The bytes a module file of this platform starts with ("MZ", "\x7FELF").
extern const char* const kModuleMagic;

// The module at `path` (UTF-8) opened, or null with `why` told.
void* OpenModule(const std::string& path, workbench::Message& why);
void* ExportOf(void* handle, const char* name);
void CloseModule(void* handle);
// The module's full name as the system gives it to the module itself, and
// the settings file it therefore reads (both UTF-8; the settings file is
// empty when the module's folder is too deep for one).
void LocateModule(void* handle, std::string& file, std::string& settings_file);

} // namespace dravenlox::loader
