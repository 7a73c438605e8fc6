// The side of the profile interface for platforms without the Windows profile
// functions: our own reader, and the module's path from the dynamic loader.
#include "settings/profile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <new>

namespace dravenlox {
void OpenProfile(Profile& profile, const PathChar* path) noexcept {
    profile.path = path;
    profile.outcome = {FileFault::Missing};
    if (path == nullptr) {
        ini::Clear(profile.doc);
        return;
    }
    try {
        errno = 0;
        if (ini::ReadAndParse(path, profile.doc)) {
            profile.outcome = {};
        } else {
            // errno says why: a folder opens, and fails at the first read.
            profile.outcome = OutcomeOfErrno(errno);
            ini::Clear(profile.doc);
        }
    } catch (const std::bad_alloc&) {
        // No memory for the file: every setting takes its default, as for
        // a file that cannot be read, and the module's line says why.
        ini::Clear(profile.doc);
        profile.outcome = {FileFault::NoMemory};
    }
}

bool SystemProfileFunctions() noexcept {
    return false;
}

const ini::Document* ParsedFile(const Profile& profile) noexcept {
    return &profile.doc;
}

std::int32_t ProfileInt(const Profile& profile, const char* section, const char* key,
                        std::int32_t fallback) noexcept {
    return ini::GetInt(profile.doc, section, key, fallback);
}

void ProfileString(const Profile& profile, const char* section, const char* key,
                   const char* fallback, char* buffer, std::uint32_t size) noexcept {
    ini::GetString(profile.doc, section, key, fallback, buffer, size);
}

ModuleName ModuleFileName(void* /*module*/, PathChar* buffer, std::size_t size) noexcept {
    // The loader knows which file holds this very function.
    Dl_info info{};
    if (size == 0 || dladdr(reinterpret_cast<void*>(&ModuleFileName), &info) == 0 ||
        info.dli_fname == nullptr) {
        return ModuleName::Unknown;
    }
    // The name is as the host spelled it to dlopen, possibly relative: make
    // it absolute now, while the working directory is the one it meant.
    char resolved[PATH_MAX];
    const char* name = realpath(info.dli_fname, resolved) != nullptr ? resolved : info.dli_fname;
    const std::size_t length = std::strlen(name);
    if (length >= size) {
        std::memcpy(buffer, name, size - 1);
        buffer[size - 1] = '\0';
        return ModuleName::TooLong;
    }
    std::memcpy(buffer, name, length + 1);
    return ModuleName::Found;
}

bool PathBeside(const PathChar* file, const char* name, PathChar* out,
                std::size_t capacity) noexcept {
    if (capacity == 0) {
        return false;
    }
    out[0] = '\0';
    const char* slash = std::strrchr(file, '/');
    if (slash == nullptr) {
        return false;
    }
    const auto directory = static_cast<std::size_t>(slash - file) + 1;
    const std::size_t length = std::strlen(name);
    if (directory + length >= capacity) {
        return false;
    }
    std::memcpy(out, file, directory);
    std::memcpy(out + directory, name, length + 1);
    return true;
}

} // namespace dravenlox
