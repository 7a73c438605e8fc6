#include "debug_capture.h"
#include "host/load_report.h"

namespace dravenlox::workbench {
// In the page the module keeps its line for whoever asks: nothing to set
// up, but that a line from before is not this call's.
void* StartCapture() {
    TakeLoadReport();
    return nullptr;
}

std::vector<std::string> StopCapture(void* /*state*/) {
    std::vector<std::string> lines;
    AddCaughtLines(TakeLoadReport(), lines);
    return lines;
}

std::string AsNarrowDebugText(const std::string& text) {
    return text;
}

} // namespace dravenlox::workbench
