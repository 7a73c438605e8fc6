// A module as the stand-in and the Lab drive it: its sixteen exports, found
// by name in a file the host would load, or linked straight in (the Lab),
// and the line it sends for a debug-output viewer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "contract/export_list.h"
#include "contract/host_records.h"

namespace dravenlox::workbench {

// The module's exports, as the host finds them by name.
struct ModuleApi {
#define DRAVENLOX_API_SLOT(name, result, parameters, arguments) result(*name) parameters = nullptr;
    DRAVENLOX_EXPORTS(DRAVENLOX_API_SLOT)
#undef DRAVENLOX_API_SLOT
};

// The vehicles the stand-in and the Lab offer a module: at least one brake
// notch and at most as many as a handle has (the brake is then at most
// 256, emergency), eight when none is named, as in the examples.
inline constexpr std::int32_t kFewestBrakeNotches = 1;
inline constexpr std::int32_t kMostBrakeNotches = 255;
inline constexpr std::int32_t kDefaultBrakeNotches = 8;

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

} // namespace dravenlox::workbench
