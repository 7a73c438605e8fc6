// The module's line, kept for the Lab's page, which has no debugger to
// send it to.
#include <cstring>

#include "host/load_report.h"

namespace dravenlox {
namespace {
char g_last[kLoadReportCapacity];
} // namespace

void SendLoadReport(const LoadReport& report) noexcept {
    std::memcpy(g_last, report.text, report.size + 1);
}

const char* TakeLoadReport() noexcept {
    static char taken[kLoadReportCapacity];
    std::memcpy(taken, g_last, sizeof taken);
    g_last[0] = '\0';
    return taken;
}

} // namespace dravenlox
