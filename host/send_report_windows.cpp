// The module's line, to a debug-output viewer.
#include <windows.h>

#include "host/load_report.h"

namespace dravenlox {

void SendLoadReport(const LoadReport& report) noexcept {
    OutputDebugStringW(report.text);
}

} // namespace dravenlox
