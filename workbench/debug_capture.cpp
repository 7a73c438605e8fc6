/*
 * Splits caught text into lines, and passes the start and end of a capture to the platform's
 * StartCapture and StopCapture, keeping only their opaque state.
 */
#include "debug_capture.h"

#include <algorithm>
#include <utility>

namespace dravenlox::workbench {

void AddCaughtLines(std::string_view text, std::vector<std::string>& lines) {
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        // Trailing carriage returns and NULs go, so "a\r\n\r\n" yields "a", and the empty second
        // line is skipped.
        while (!line.empty() && (line.back() == '\r' || line.back() == '\0')) {
            line.remove_suffix(1);
        }
        if (!line.empty()) {
            lines.emplace_back(line);
        }
        text.remove_prefix(std::min(end + 1, text.size()));
    }
}

void BeginDebugCapture(DebugCapture& capture) {
    capture.state = StartCapture();
}

std::vector<std::string> EndDebugCapture(DebugCapture& capture) {
    // Nulling the state means a second end passes null to StopCapture.
    return StopCapture(std::exchange(capture.state, nullptr));
}

} // namespace dravenlox::workbench
