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
        std::string argument = workbench::NarrowFrom(wide[i]);
        // cmd's completion leaves a folder's name as "C:\My Train\", whose
        // backslash the C runtime's rules take as escaping the closing quote:
        // no name on Windows ends in '"', so that one is the quote.
        if (argument.size() > 1 && argument.back() == '"') {
            argument.pop_back();
        }
        out.push_back(std::move(argument));
    }
    LocalFree(wide);
    return out;
}

bool StdinIsTerminal() {
    return _isatty(_fileno(stdin)) != 0;
}

unsigned long long ThisProcess() {
    return GetCurrentProcessId();
}

bool ProcessRuns(unsigned long long process) {
    const HANDLE h = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                                 static_cast<DWORD>(process));
    if (h == nullptr) {
        // Not allowed to look at it is still a process that runs.
        return GetLastError() == ERROR_ACCESS_DENIED;
    }
    const bool runs = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
    CloseHandle(h);
    return runs;
}

bool AloneInOwnWindow() {
    DWORD processes[2];
    DWORD mode = 0;
    return GetConsoleProcessList(processes, 2) == 1 &&
           GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

} // namespace dravenlox::tool
