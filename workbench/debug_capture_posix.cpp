/*
 * Sends standard error to a temporary file for one call, with DRAVENLOX_DEBUG set to 1, then
 * restores both and reads the file back as lines. The public StartCapture hands out a heap Capture
 * as an opaque pointer, and StopCapture takes ownership back and frees it, so each start needs one
 * matching stop.
 */
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

#include "debug_capture.h"

namespace dravenlox::workbench {
namespace {

// Standard error goes to a file of its own for the call, with the module
// asked to write there.
struct Capture {
    // Duplicate of the original standard error descriptor, put back at stop.
    int saved = -1;
    std::FILE* file = nullptr;
    bool had_variable = false;
    std::string variable;
    std::vector<std::string> lines;
};

constexpr const char* kDebugVariable = "DRAVENLOX_DEBUG";

void StartCapture(Capture& c) {
    // Output buffered before the call goes to the real standard error, not the file.
    std::fflush(stderr);
    c.file = std::tmpfile();
    if (c.file == nullptr) {
        return;
    }
    c.saved = dup(STDERR_FILENO);
    if (c.saved < 0 || dup2(fileno(c.file), STDERR_FILENO) < 0) {
        std::fclose(c.file);
        c.file = nullptr;
        return;
    }
    if (const char* old = std::getenv(kDebugVariable)) {
        c.had_variable = true;
        c.variable = old;
    }
    setenv(kDebugVariable, "1", 1);
}

void StopCapture(Capture& c) {
    // A null file marks a capture that never started, which yields no lines.
    if (c.file == nullptr) {
        return;
    }
    // The module's buffered writes must reach the file before the descriptor is put back.
    std::fflush(stderr);
    dup2(c.saved, STDERR_FILENO);
    close(c.saved);
    if (c.had_variable) {
        setenv(kDebugVariable, c.variable.c_str(), 1);
    } else {
        unsetenv(kDebugVariable);
    }
    std::rewind(c.file);
    std::string text;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, c.file)) > 0;) {
        text.append(chunk, n);
    }
    std::fclose(c.file);
    c.file = nullptr;
    AddCaughtLines(text, c.lines);
}

} // namespace

void* StartCapture() {
    auto capture = std::make_unique<Capture>();
    StartCapture(*capture);
    return capture.release();
}

std::vector<std::string> StopCapture(void* state) {
    const std::unique_ptr<Capture> capture(static_cast<Capture*>(state));
    StopCapture(*capture);
    return std::move(capture->lines);
}

std::string AsNarrowDebugText(const std::string& text) {
    return text;
}

} // namespace dravenlox::workbench
