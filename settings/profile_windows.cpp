// The Windows side of the profile interface: the system's own functions, in
// their UTF-16 forms. The ANSI forms spell a path in the system's code page,
// and a folder named in another script (a Japanese vehicle folder on a
// European system) comes back full of '?': the settings file would then
// never be found.
#include "settings/profile.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <windows.h>

namespace dravenlox {
namespace {

// Section and key names are short ASCII words and position numbers; one
// longer than this is no name the module asks for.
constexpr std::size_t kNameCapacity = 64;
constexpr DWORD kTextCapacity = 256;

// Widens an ASCII name. False when it does not fit.
bool Widen(const char* text, wchar_t* out, std::size_t capacity) noexcept {
    std::size_t n = 0;
    for (; text[n] != '\0'; ++n) {
        if (n + 1 >= capacity) {
            return false;
        }
        out[n] = static_cast<wchar_t>(static_cast<unsigned char>(text[n]));
    }
    out[n] = L'\0';
    return true;
}

void CopyFallback(const char* fallback, char* buffer, std::uint32_t size) noexcept {
    std::uint32_t n = 0;
    for (; n + 1 < size && fallback[n] != '\0'; ++n) {
        buffer[n] = fallback[n];
    }
    buffer[n] = '\0';
}

} // namespace

void OpenProfile(Profile& profile, const PathChar* path) noexcept {
    profile.path = path;
    profile.outcome = {FileFault::Missing};
    if (path == nullptr) {
        return;
    }
    // The profile functions open the file at every question, and answer
    // the defaults alike for a file that is missing and for one they may
    // not read: the file system is asked once, for the module to tell.
    const DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        profile.outcome = OutcomeOfWindowsError(GetLastError());
        return;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        profile.outcome = {FileFault::Folder};
        return;
    }
    // Shared every way, as the profile functions open it: only a program
    // that shares it with no one, or a file we may not read, keeps it shut.
    const HANDLE file =
        CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        profile.outcome = OutcomeOfWindowsError(GetLastError());
        return;
    }
    CloseHandle(file);
    profile.outcome = {};
}

bool SystemProfileFunctions() noexcept {
    return true;
}

const ini::Document* ParsedFile(const Profile& /*profile*/) noexcept {
    return nullptr;
}

std::int32_t ProfileInt(const Profile& profile, const char* section, const char* key,
                        std::int32_t fallback) noexcept {
    wchar_t wide_section[kNameCapacity];
    wchar_t wide_key[kNameCapacity];
    if (profile.path == nullptr || !Widen(section, wide_section, kNameCapacity) ||
        !Widen(key, wide_key, kNameCapacity)) {
        return fallback;
    }
    return static_cast<std::int32_t>(
        GetPrivateProfileIntW(wide_section, wide_key, fallback, profile.path));
}

void ProfileString(const Profile& profile, const char* section, const char* key,
                   const char* fallback, char* buffer, std::uint32_t size) noexcept {
    if (size == 0) {
        return;
    }
    wchar_t wide_section[kNameCapacity];
    wchar_t wide_key[kNameCapacity];
    wchar_t wide_fallback[kNameCapacity];
    // The module reads key names of three characters at most; a longer text
    // is cut here, which no caller minds.
    wchar_t text[kTextCapacity];
    if (profile.path == nullptr || !Widen(section, wide_section, kNameCapacity) ||
        !Widen(key, wide_key, kNameCapacity) || !Widen(fallback, wide_fallback, kNameCapacity)) {
        CopyFallback(fallback, buffer, size);
        return;
    }
    const DWORD wide_size = size < kTextCapacity ? size : kTextCapacity;
    const DWORD n = GetPrivateProfileStringW(wide_section, wide_key, wide_fallback, text, wide_size,
                                             profile.path);
    const DWORD length = n < wide_size ? n : wide_size - 1;
    for (DWORD i = 0; i < length; ++i) {
        buffer[i] = text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
    }
    buffer[length] = '\0';
}

ModuleName ModuleFileName(void* module, PathChar* buffer, std::size_t size) noexcept {
    const DWORD n =
        GetModuleFileNameW(static_cast<HMODULE>(module), buffer, static_cast<DWORD>(size));
    if (n == 0) {
        return ModuleName::Unknown;
    }
    // A result that fills the buffer was cut (and is terminated).
    return n < size ? ModuleName::Found : ModuleName::TooLong;
}

bool PathBeside(const PathChar* file, const char* name, PathChar* out,
                std::size_t capacity) noexcept {
    if (capacity == 0) {
        return false;
    }
    out[0] = L'\0';
    // _wsplitpath_s calls the C runtime's invalid-parameter handler, which
    // may end the host, when a part does not fit: check the sizes first so
    // that it never can fail.
    constexpr std::size_t kDrive = 3;
    constexpr std::size_t kDirectory = 256;
    wchar_t wide_name[kNameCapacity];
    if (!Widen(name, wide_name, kNameCapacity)) {
        return false;
    }
    const std::size_t length = std::wcslen(file);
    const wchar_t* last = nullptr;
    for (const wchar_t* p = file; *p != L'\0'; ++p) {
        if (*p == L'\\' || *p == L'/') {
            last = p;
        }
    }
    if (length >= _MAX_PATH || last == nullptr) {
        return false;
    }
    const std::size_t drive = (length >= 2 && file[1] == L':') ? 2 : 0;
    const std::size_t directory = static_cast<std::size_t>(last - file) + 1 - drive;
    if (last < file + drive || directory >= kDirectory ||
        drive + directory + std::wcslen(wide_name) >= capacity) {
        return false;
    }
    wchar_t drive_part[kDrive];
    wchar_t directory_part[kDirectory];
    if (_wsplitpath_s(file, drive_part, kDrive, directory_part, kDirectory, nullptr, 0, nullptr,
                      0) != 0) {
        return false;
    }
    const auto cap = static_cast<rsize_t>(capacity);
    if (wcscpy_s(out, cap, drive_part) != 0 || wcscat_s(out, cap, directory_part) != 0 ||
        wcscat_s(out, cap, wide_name) != 0) {
        out[0] = L'\0';
        return false;
    }
    return true;
}

} // namespace dravenlox
