// The line a module sends for a debug-output viewer while it runs one call,
// caught for the stand-in and the Lab to show (the module tells what it read
// at Initialize).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string_view>

#include "module_api.h"
#include "windows_text.h"

#ifdef _WIN32
#include <windows.h>
#elif defined(__EMSCRIPTEN__)
#include "host/load_report.h"
#else
#include <unistd.h>
#endif

namespace dravenlox::workbench {
namespace {

// Splits caught text into lines, without their line ends.
void AddLines(std::string_view text, std::vector<std::string>& lines) {
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\0')) {
            line.remove_suffix(1);
        }
        if (!line.empty()) {
            lines.emplace_back(line);
        }
        text.remove_prefix(std::min(end + 1, text.size()));
    }
}

#ifdef _WIN32
// OutputDebugString raises one of these exceptions, with the text's length
// and address; continuing the program tells it the text was taken.
constexpr DWORD kDebugString = 0x40010006;     // DBG_PRINTEXCEPTION_C
constexpr DWORD kDebugStringWide = 0x4001000A; // DBG_PRINTEXCEPTION_WIDE_C
std::vector<std::string>* g_caught = nullptr;

LONG CALLBACK OnDebugString(EXCEPTION_POINTERS* pointers) {
    const EXCEPTION_RECORD* r = pointers->ExceptionRecord;
    if (g_caught == nullptr || r->NumberParameters < 2 || r->ExceptionInformation[1] == 0 ||
        (r->ExceptionCode != kDebugString && r->ExceptionCode != kDebugStringWide)) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    const auto length = static_cast<std::size_t>(r->ExceptionInformation[0]);
    std::wstring wide;
    if (r->ExceptionCode == kDebugStringWide) {
        const auto* text = reinterpret_cast<const wchar_t*>(r->ExceptionInformation[1]);
        wide.assign(text, wcsnlen(text, length));
    } else {
        // The narrow form is in the system's code page (Wine sends only it).
        const auto* text = reinterpret_cast<const char*>(r->ExceptionInformation[1]);
        wide = WideFrom(std::string_view(text, strnlen(text, length)), kSystemCodePage);
    }
    AddLines(NarrowFrom(wide), *g_caught);
    return EXCEPTION_CONTINUE_EXECUTION;
}

struct Capture {
    void* handler = nullptr;
    std::vector<std::string> lines;
};

void StartCapture(Capture& c) {
    g_caught = &c.lines;
    c.handler = AddVectoredExceptionHandler(1, OnDebugString);
}

void StopCapture(Capture& c) {
    if (c.handler != nullptr) {
        RemoveVectoredExceptionHandler(c.handler);
    }
    g_caught = nullptr;
}
#elif defined(__EMSCRIPTEN__)
// In the page the module keeps its line for whoever asks.
struct Capture {
    std::vector<std::string> lines;
};
void StartCapture(Capture& /*c*/) {
    TakeLoadReport(); // a line from before is not this call's
}
void StopCapture(Capture& c) {
    AddLines(TakeLoadReport(), c.lines);
}
#else
// Standard error goes to a file of its own for the call, with the module
// asked to write there.
struct Capture {
    int saved = -1;
    std::FILE* file = nullptr;
    bool had_variable = false;
    std::string variable;
    std::vector<std::string> lines;
};

constexpr const char* kDebugVariable = "DRAVENLOX_DEBUG";

void StartCapture(Capture& c) {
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
    if (c.file == nullptr) {
        return;
    }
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
    AddLines(text, c.lines);
}
#endif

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
#ifdef _WIN32
    return NarrowFrom(WideFrom(NarrowFrom(WideFrom(text), kSystemCodePage), kSystemCodePage));
#else
    return text;
#endif
}

} // namespace dravenlox::workbench
