// What the tool asks of the system it runs on: the user's language, where
// the tool lies, its command line, and what kind of console it runs in.
// One file a platform: platform_windows.cpp, platform_posix.cpp.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace dravenlox::tool {

// The module's file name beside the tool: Dravenlox.dll or Dravenlox.so.
extern const char* const kModuleFile;

// How a person ends typed input here: "Ctrl+Z, Enter", "Ctrl+D".
extern const char* const kEndOfInput;

// The user's interface language on Windows; LC_ALL, LC_MESSAGES or LANG
// elsewhere. Empty when the system names none.
std::string SystemLanguage();

// The folder this program lies in, however deep.
std::filesystem::path OwnFolder();

// The command line as UTF-8. Windows hands a program its arguments in the
// system's code page, where a folder named in another script is lost: they
// are taken in UTF-16 there.
std::vector<std::string> Arguments(int argc, char** argv);

bool StdinIsTerminal();

// This process's number, and whether the process of a number still runs.
unsigned long long ThisProcess();
bool ProcessRuns(unsigned long long process);

// Whether the console was opened for this program alone, as when it is
// started from Explorer or a file is dropped onto it: the window would
// close as soon as the program ends, before the author could read it.
bool AloneInOwnWindow();

} // namespace dravenlox::tool
