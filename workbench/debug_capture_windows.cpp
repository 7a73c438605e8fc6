#include <cwchar>
#include <windows.h>

#include <memory>

#include "debug_capture.h"
#include "windows_text.h"

namespace dravenlox::workbench {
namespace {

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
    AddCaughtLines(NarrowFrom(wide), *g_caught);
    return EXCEPTION_CONTINUE_EXECUTION;
}

} // namespace

// The handler is the state: the lines go to g_caught while it is there.
void* StartCapture() {
    g_caught = new std::vector<std::string>;
    return AddVectoredExceptionHandler(1, OnDebugString);
}

std::vector<std::string> StopCapture(void* handler) {
    if (handler != nullptr) {
        RemoveVectoredExceptionHandler(handler);
    }
    const std::unique_ptr<std::vector<std::string>> caught(g_caught);
    g_caught = nullptr;
    return caught ? std::move(*caught) : std::vector<std::string>{};
}

std::string AsNarrowDebugText(const std::string& text) {
    return NarrowFrom(WideFrom(NarrowFrom(WideFrom(text), kSystemCodePage), kSystemCodePage));
}

} // namespace dravenlox::workbench
