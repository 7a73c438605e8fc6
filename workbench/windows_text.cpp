#include "windows_text.h"

#include <windows.h>

namespace dravenlox::workbench {

static_assert(kSystemCodePage == CP_ACP && kUtf8CodePage == CP_UTF8);

std::wstring WideFrom(std::string_view text, unsigned code_page) {
    // A narrow character never makes more than one UTF-16 unit.
    std::wstring wide(text.size(), L'\0');
    const int n =
        text.empty() ? 0
                     : MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()),
                                           wide.data(), static_cast<int>(wide.size()));
    wide.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    return wide;
}

std::string NarrowFrom(std::wstring_view text, unsigned code_page) {
    // UTF-8 takes at most three bytes a UTF-16 unit; code pages two.
    std::string narrow(text.size() * 3, '\0');
    const int n =
        text.empty()
            ? 0
            : WideCharToMultiByte(code_page, 0, text.data(), static_cast<int>(text.size()),
                                  narrow.data(), static_cast<int>(narrow.size()), nullptr, nullptr);
    narrow.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    return narrow;
}

} // namespace dravenlox::workbench
