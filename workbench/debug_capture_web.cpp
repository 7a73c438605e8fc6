#include <memory>

#include "debug_capture.h"
#include "host/load_report.h"

namespace dravenlox::workbench {
namespace {

// In the page the module keeps its line for whoever asks.
struct Capture {
    std::vector<std::string> lines;
};
void StartCapture(Capture& /*c*/) {
    TakeLoadReport(); // a line from before is not this call's
}
void StopCapture(Capture& c) {
    AddCaughtLines(TakeLoadReport(), c.lines);
}

} // namespace

void* StartCapture() {
    auto* c = new Capture;
    StartCapture(*c);
    return c;
}

std::vector<std::string> StopCapture(void* state) {
    const std::unique_ptr<Capture> c(static_cast<Capture*>(state));
    StopCapture(*c);
    return std::move(c->lines);
}

std::string AsNarrowDebugText(const std::string& text) {
    return text;
}

} // namespace dravenlox::workbench
