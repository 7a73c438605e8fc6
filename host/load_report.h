// The one line the module sends at every Initialize, for a debug-output
// viewer: inside the simulator it is the author's only way to see which
// settings file the module read and what it made of it, or why it runs on
// its defaults. Nothing is written to disk, and nothing is sent per frame or
// per key.
#pragma once

#include <cstddef>

#include "keyswitch/keyswitch.h"
#include "settings/file_access.h"
#include "settings/settings.h"

namespace dravenlox {

// Room for the settings path and the words around it.
inline constexpr std::size_t kLoadReportCapacity = kPathCapacity + 400;

struct LoadReport {
    PathChar text[kLoadReportCapacity] = {};
    std::size_t size = 0;
};

// "Dravenlox 1.2.0: read C:\...\Dravenlox.ini: interlock on, ...", "...: no
// settings file at ...: running on defaults", why the file there could not
// be read, or why there is no path at all (`module_file`: the module's own
// name, for that case; may be null).
void FormatLoadReport(const SettingsPath& path, const PathChar* module_file,
                      const ReadOutcome& outcome, const PluginSettings& settings,
                      LoadReport& report) noexcept;

// Hands the line to the platform (send_report_windows.cpp, _posix.cpp,
// _web.cpp): OutputDebugStringW on Windows; standard error elsewhere, when
// DRAVENLOX_DEBUG asks for it; kept for the page in the Lab.
void SendLoadReport(const LoadReport& report) noexcept;

// The last line sent, for the Lab (no debugger there); empty once taken.
// The Lab's build alone has it.
const char* TakeLoadReport() noexcept;

} // namespace dravenlox
