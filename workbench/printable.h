// Text from a file (a settings file, a session) as it may be shown on a
// terminal: bytes that are no UTF-8 (on Windows first read in the system's
// code page, as the profile functions read them) and control characters
// are written \xNN, so that an ESC or BEL in a file never drives the
// terminal.
#pragma once

#include <string>
#include <string_view>

namespace dravenlox::workbench {

std::string Printable(std::string_view text);

} // namespace dravenlox::workbench
