// What Windows says of a file it could not read: its own error, which
// tells a file in use from one denied where the C library's errno cannot.
#include <cerrno>
#include <cstring>
#include <windows.h>

#include "files.h"
#include "windows_text.h"

namespace dravenlox::workbench {

ReadOutcome LastReadOutcome() {
    if (const DWORD code = GetLastError(); code != ERROR_SUCCESS) {
        return OutcomeOfWindowsError(code);
    }
    return OutcomeOfErrno(errno);
}

ReadOutcome OutcomeOf(const std::error_code& ec) {
    if (!ec) {
        return {};
    }
    if (ec.category() == std::system_category()) {
        return OutcomeOfWindowsError(static_cast<std::uint32_t>(ec.value()));
    }
    return OutcomeOfErrno(ec.default_error_condition().value());
}

std::string SystemWords(const ReadOutcome& outcome) {
    if (!outcome.windows_code) {
        return std::strerror(static_cast<int>(outcome.code));
    }
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, outcome.code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring words(text != nullptr ? text : L"", n);
    LocalFree(text);
    while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' ||
                              words.back() == L'.' || words.back() == L' ')) {
        words.pop_back();
    }
    return NarrowFrom(words) + " (Windows error " + std::to_string(outcome.code) + ")";
}

} // namespace dravenlox::workbench
