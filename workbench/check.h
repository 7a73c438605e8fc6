// What the module makes of a settings file, and what in it looks like a
// mistake: check itself, from a file's bytes or from a file.
#pragma once

#include <string>
#include <string_view>

#include "check_report.h"

namespace dravenlox::workbench {

// What the module makes of `bytes`, read as Windows reads them, and what in
// them looks like a mistake. `name` is what the report calls the file.
CheckReport CheckSettings(std::string_view bytes, std::string name);

// The same for the file at `path` (UTF-8), or why it cannot be read. Where
// the module would not find a file so deep, that is said too; on Windows,
// where the system's own profile functions read the file otherwise than
// Windows does (Wine), the table shows what they read, and a warning says so.
CheckReport CheckSettingsFile(const std::string& path);

} // namespace dravenlox::workbench
