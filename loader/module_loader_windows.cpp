// Loading a module file as Windows loads a DLL for the host.
#include <windows.h>

#include "files.h"
#include "module_file.h"
#include "settings/settings.h"
#include "windows_text.h"

namespace dravenlox::loader {

using workbench::Message;
using workbench::Msg;

const char* const kModuleMagic = "MZ";

void LocateModule(void* handle, std::string& file, std::string& settings_file) {
    // What the module asks of the system about itself, and the settings
    // load's own rule for the file beside it.
    std::wstring name(32768, L'\0');
    const DWORD n = GetModuleFileNameW(static_cast<HMODULE>(handle), name.data(),
                                       static_cast<DWORD>(name.size()));
    name.resize(n < name.size() ? n : 0);
    file = workbench::NarrowFrom(name);
    PathChar settings[kPathCapacity];
    if (!name.empty() && name.size() < kPathCapacity &&
        PathBeside(name.c_str(), kSettingsFileName, settings, kPathCapacity)) {
        settings_file = workbench::NarrowFrom(settings);
    }
}

void* OpenModule(const std::string& path, Message& why) {
    // No error dialog for a file that is no module: say it and go on.
    // The path is UTF-8; the wide form finds a folder named in any script.
    std::wstring wide = workbench::WideFrom(path);
    // A path beyond the classic limit is taken whole in its extended form,
    // which the tool's manifest alone does not give LoadLibrary.
    if (wide.size() >= MAX_PATH && wide.size() > 2 && wide[1] == L':') {
        for (wchar_t& c : wide) {
            c = c == L'/' ? L'\\' : c;
        }
        wide.insert(0, L"\\\\?\\");
    }
    const UINT old = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE h = LoadLibraryW(wide.c_str());
    const DWORD code = GetLastError();
    SetErrorMode(old);
    if (h == nullptr) {
        const std::initializer_list<std::pair<const char*, std::string>> what = {
            {"path", path}, {"code", std::to_string(code)}};
        switch (code) {
        case ERROR_BAD_EXE_FORMAT:
            // A 32-bit build, or no module at all, under a module's name.
            why = Msg("{path}: cannot be loaded: it is no 64-bit Windows module (Windows error "
                      "{code})",
                      what);
            break;
        case ERROR_MOD_NOT_FOUND:
            // The file is there (asked before): a DLL it needs is not.
            why = Msg("{path}: cannot be loaded: a DLL it needs is missing (Windows error {code})",
                      what);
            break;
        default:
            // Denied, held by another program, too long: in the tool's own
            // words; anything else by the system's number.
            if (const ReadOutcome outcome = OutcomeOfWindowsError(code);
                outcome.fault != FileFault::Other) {
                why = With(Msg("{path}: cannot be loaded: {reason}", {{"path", path}}), "reason",
                           workbench::ReasonMessage(outcome));
            } else {
                why = Msg("{path}: cannot be loaded (Windows error {code})", what);
            }
        }
    }
    return reinterpret_cast<void*>(h);
}

void* ExportOf(void* handle, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

void CloseModule(void* handle) {
    FreeLibrary(static_cast<HMODULE>(handle));
}

} // namespace dravenlox::loader
