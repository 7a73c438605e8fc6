#include <io.h>
#include <windows.h>

#include "platform.h"
#include "windows_text.h"

namespace dravenlox::tool {

const char* const kModuleFile = "Dravenlox.dll";
const char* const kEndOfInput = "Ctrl+Z, Enter";

std::string SystemLanguage() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name,
                         LOCALE_NAME_MAX_LENGTH, 0) > 0) {
        return workbench::NarrowFrom(name);
    }
    return {};
}

std::filesystem::path OwnFolder() {
    std::wstring path(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0 || n >= path.size()) {
        return std::filesystem::current_path();
    }
    path.resize(n);
    return std::filesystem::path(path).parent_path();
}

std::vector<std::string> Arguments(int /*argc*/, char** /*argv*/) {
    std::vector<std::string> out;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 0; wide != nullptr && i < count; ++i) {
        out.push_back(workbench::NarrowFrom(wide[i]));
    }
    LocalFree(wide);
    return out;
}

bool StdinIsTerminal() {
    return _isatty(_fileno(stdin)) != 0;
}

bool AloneInOwnWindow() {
    DWORD processes[2];
    DWORD mode = 0;
    return GetConsoleProcessList(processes, 2) == 1 &&
           GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

} // namespace dravenlox::tool
