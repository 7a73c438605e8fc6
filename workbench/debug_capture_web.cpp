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

void BeginDebugCapture(DebugCapture& capture) {
    auto* c = new Capture;
    capture.state = c;
    StartCapture(*c);
}

std::vector<std::string> EndDebugCapture(DebugCapture& capture) {
    auto* c = static_cast<Capture*>(capture.state);
    capture.state = nullptr;
    if (c == nullptr) {
        return {};
    }
    StopCapture(*c);
    std::vector<std::string> lines = std::move(c->lines);
    delete c;
    return lines;
}

std::string AsNarrowDebugText(const std::string& text) {
    return text;
}

} // namespace dravenlox::workbench
