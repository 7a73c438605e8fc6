// Catches the lines a module sends for a debug-output viewer while it runs
// one call (it tells what it read at Initialize), for the stand-in and the
// Lab to show. On Windows these are OutputDebugString's, seen by a vectored
// exception handler before any debugger would; elsewhere the module writes
// them to standard error when DRAVENLOX_DEBUG is set, and standard error is
// caught for the call; in the page the module keeps its line for whoever
// asks. One file a platform: debug_capture_windows.cpp, _posix.cpp, _web.cpp.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dravenlox::workbench {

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

// Caught text split into lines, without their line ends, added to `lines`.
void AddCaughtLines(std::string_view text, std::vector<std::string>& lines);

// The platform's own capture: started, and stopped with what it caught.
void* StartCapture();
std::vector<std::string> StopCapture(void* state);

} // namespace dravenlox::workbench
