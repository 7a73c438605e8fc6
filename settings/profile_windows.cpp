// The Windows side of the profile interface: the system's own functions.
#include "settings/profile.h"

#include <cstdlib>
#include <cstring>
#include <windows.h>

namespace dravenlox {

void OpenProfile(Profile& profile, const char* path) noexcept {
    profile.path = path;
}

std::int32_t ProfileInt(const Profile& profile, const char* section, const char* key,
                        std::int32_t fallback) noexcept {
    if (profile.path == nullptr) {
        return fallback;
    }
    return static_cast<std::int32_t>(GetPrivateProfileIntA(section, key, fallback, profile.path));
}

void ProfileString(const Profile& profile, const char* section, const char* key,
                   const char* fallback, char* buffer, std::uint32_t size) noexcept {
    if (size == 0) {
        return;
    }
    if (profile.path == nullptr) {
        std::uint32_t n = 0;
        for (; n + 1 < size && fallback[n] != '\0'; ++n) {
            buffer[n] = fallback[n];
        }
        buffer[n] = '\0';
        return;
    }
    GetPrivateProfileStringA(section, key, fallback, buffer, size, profile.path);
}

bool ModuleFileName(void* module, char* buffer, std::size_t size) noexcept {
    const DWORD n =
        GetModuleFileNameA(static_cast<HMODULE>(module), buffer, static_cast<DWORD>(size));
    // A result that fills the buffer was cut.
    return n > 0 && n < size;
}

bool PathBeside(const char* file, const char* name, char* out, std::size_t capacity) noexcept {
    if (capacity == 0) {
        return false;
    }
    out[0] = '\0';
    // _splitpath_s calls the C runtime's invalid-parameter handler, which may
    // end the host, when a part does not fit: check the sizes first so that
    // it never can fail.
    constexpr std::size_t kDrive = 3;
    constexpr std::size_t kDirectory = 256;
    const std::size_t length = std::strlen(file);
    const char* last = nullptr;
    for (const char* p = file; *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/') {
            last = p;
        }
    }
    if (length >= _MAX_PATH || last == nullptr) {
        return false;
    }
    const std::size_t drive = (length >= 2 && file[1] == ':') ? 2 : 0;
    const std::size_t directory = static_cast<std::size_t>(last - file) + 1 - drive;
    if (last < file + drive || directory >= kDirectory ||
        drive + directory + std::strlen(name) >= capacity) {
        return false;
    }
    char drive_part[kDrive];
    char directory_part[kDirectory];
    if (_splitpath_s(file, drive_part, kDrive, directory_part, kDirectory, nullptr, 0, nullptr,
                     0) != 0) {
        return false;
    }
    const auto cap = static_cast<rsize_t>(capacity);
    if (strcpy_s(out, cap, drive_part) != 0 || strcat_s(out, cap, directory_part) != 0 ||
        strcat_s(out, cap, name) != 0) {
        out[0] = '\0';
        return false;
    }
    return true;
}

} // namespace dravenlox
