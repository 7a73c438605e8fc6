// The module's line, to standard error when DRAVENLOX_DEBUG asks for it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/load_report.h"

namespace dravenlox {

void SendLoadReport(const LoadReport& report) noexcept {
    // Standard error belongs to the host: write only when asked to.
    const char* wanted = std::getenv("DRAVENLOX_DEBUG");
    if (wanted == nullptr || wanted[0] == '\0' || std::strcmp(wanted, "0") == 0) {
        return;
    }
    std::fprintf(stderr, "%s\n", report.text);
    std::fflush(stderr);
}

} // namespace dravenlox
