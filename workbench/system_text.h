// Narrow text in the system's code page, as Windows programs such as
// Notepad write it (ANSI), read as UTF-8. Elsewhere the system's text is
// UTF-8 already, and bytes that are none stay as they are.
#pragma once

#include <string>
#include <string_view>

namespace dravenlox::workbench {

// `text` as UTF-8: as it is where it is UTF-8 already; else read in the
// system's code page on Windows, and left as it is elsewhere.
std::string Utf8FromSystemText(std::string_view text);

} // namespace dravenlox::workbench
