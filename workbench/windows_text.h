// Text between the tool's UTF-8 and what Windows hands out and takes in:
// UTF-16, and narrow text in a code page (the system's, CP_ACP, for what a
// module or a file spells in it). Built for Windows only, and included only
// by the files of Windows' own.
#pragma once

#include <string>
#include <string_view>

namespace dravenlox::workbench {

// Code pages as Windows numbers them: the system's (CP_ACP) and UTF-8.
inline constexpr unsigned kSystemCodePage = 0;
inline constexpr unsigned kUtf8CodePage = 65001;

// Narrow text in `code_page` as UTF-16; bytes that spell nothing there
// become U+FFFD.
std::wstring WideFrom(std::string_view text, unsigned code_page = kUtf8CodePage);
// UTF-16 as narrow text in `code_page`; a character the page lacks becomes
// its default character ('?').
std::string NarrowFrom(std::wstring_view text, unsigned code_page = kUtf8CodePage);

} // namespace dravenlox::workbench
