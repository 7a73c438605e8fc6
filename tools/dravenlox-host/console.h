// What the tool prints is UTF-8. A console window on Windows takes text in
// UTF-16 (WriteConsoleW): bytes written to it are read in its code page,
// which older consoles get wrong for UTF-8 and Wine does not follow at all.
#pragma once

namespace dravenlox::tool {

// Sends std::cout and std::cerr through WriteConsoleW where they are a
// console window; a pipe or a file keeps the UTF-8 bytes. Nothing to do
// elsewhere than on Windows (console_windows.cpp, console_posix.cpp).
// Redirected to a file, the text is in the console's code page, as other
// Windows programs write it.
void PrintToConsoleAsText();

// Standard output redirected to a file keeps UTF-8 after all: JSON, for
// tools, is UTF-8 wherever it goes.
void KeepOutputUtf8();

} // namespace dravenlox::tool
