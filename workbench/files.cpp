#include "files.h"

#include <cstring>

#ifdef _WIN32
#include <windows.h>

#include "windows_text.h"
#endif

namespace dravenlox::workbench {
namespace {

Refusal FromErrno(int code) {
    switch (code) {
    case ENOENT:
    case ENOTDIR:
        return Refusal::NotFound;
    case EACCES:
    case EPERM:
        return Refusal::PermissionDenied;
    case EISDIR:
        return Refusal::IsFolder;
    case EBUSY:
    case ETXTBSY:
        return Refusal::InUse;
    case ENAMETOOLONG:
        return Refusal::TooLong;
    default:
        return Refusal::Other;
    }
}

#ifdef _WIN32
Refusal FromWindows(unsigned long code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return Refusal::NotFound;
    case ERROR_ACCESS_DENIED:
        return Refusal::PermissionDenied;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return Refusal::InUse;
    case ERROR_FILENAME_EXCED_RANGE:
        return Refusal::TooLong;
    default:
        return Refusal::Other;
    }
}

std::string WindowsWords(unsigned long code) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring words(text != nullptr ? text : L"", n);
    LocalFree(text);
    while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' ||
                              words.back() == L'.' || words.back() == L' ')) {
        words.pop_back();
    }
    return NarrowFrom(words) + " (Windows error " + std::to_string(code) + ")";
}
#endif

} // namespace

SystemRefusal LastRefusal() {
#ifdef _WIN32
    // The C library's errno cannot tell a file in use from one denied; the
    // system's own error can.
    if (const DWORD code = GetLastError(); code != ERROR_SUCCESS) {
        const Refusal kind = FromWindows(code);
        return {kind, kind == Refusal::Other ? WindowsWords(code) : std::string()};
    }
#endif
    const int code = errno;
    const Refusal kind = FromErrno(code);
    return {kind, kind == Refusal::Other ? std::strerror(code) : std::string()};
}

SystemRefusal RefusalOf(const std::error_code& ec) {
    if (!ec) {
        return {};
    }
#ifdef _WIN32
    if (ec.category() == std::system_category()) {
        const Refusal kind = FromWindows(static_cast<unsigned long>(ec.value()));
        return {kind, kind == Refusal::Other ? WindowsWords(static_cast<unsigned long>(ec.value()))
                                             : std::string()};
    }
#endif
    const Refusal kind = FromErrno(ec.default_error_condition().value());
    return {kind, kind == Refusal::Other ? ec.message() : std::string()};
}

std::optional<SystemRefusal> ReadFileOrRefusal(const std::filesystem::path& path,
                                               std::string& bytes) {
    switch (KindOf(path)) {
    case FileKind::Missing:
        return SystemRefusal{Refusal::NotFound, {}};
    case FileKind::Folder:
        return SystemRefusal{Refusal::IsFolder, {}};
    case FileKind::NotPlain:
        return SystemRefusal{Refusal::NotPlain, {}};
    case FileKind::Plain:
    case FileKind::Unknown:
        break;
    }
    if (!ReadFile(path, bytes)) {
        return LastRefusal();
    }
    return std::nullopt;
}

Message RefusalMessage(const SystemRefusal& refusal) {
    switch (refusal.kind) {
    case Refusal::NotFound:
        return Msg("there is no such file");
    case Refusal::PermissionDenied:
        return Msg("permission to read it is denied");
    case Refusal::IsFolder:
        return Msg("it is a folder, not a file");
    case Refusal::NotPlain:
        return Msg("it is not a plain file");
    case Refusal::InUse:
        return Msg("another program has it open and lets no other read it");
    case Refusal::TooLong:
        return Msg("its path is too long for the system");
    case Refusal::None:
    case Refusal::Other:
        break;
    }
    return Verbatim(refusal.words);
}

} // namespace dravenlox::workbench
