// The one small interface between the settings load and the platform: where
// the module lies, and the two questions asked of a profile (INI) file. On
// Windows these are the system's own profile functions; elsewhere they are
// answered by our reader (ini_reader.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "settings/file_access.h"
#include "settings/ini_reader.h"

namespace dravenlox {

// Paths are in the platform's own characters: UTF-16 on Windows, so that a
// folder named in any script is found whatever the system's code page; bytes
// elsewhere. Room for the settings path, terminator included: Windows paths
// are bounded by the classic 260 (UTF-16 units); elsewhere by the usual
// PATH_MAX.
#ifdef _WIN32
using PathChar = wchar_t;
inline constexpr std::size_t kPathCapacity = 260;
#else
using PathChar = char;
inline constexpr std::size_t kPathCapacity = 4096;
#endif

// A settings file opened for one load. With no path, every question gets its
// default and no file is touched.
struct Profile {
    const PathChar* path = nullptr;
    // What became of the file. One that is there but cannot be read runs
    // the module on its defaults just as a missing one does; the module's
    // line says which, so that an author never takes the defaults for
    // their settings.
    ReadOutcome outcome{FileFault::Missing};
    // Where our reader answers (not on Windows): the file, read and parsed
    // once per load.
    ini::Document doc;
};

// Opens the file at `path` (may be null). A missing or unreadable file is
// not an error: it reads as a file with no keys. Never throws.
void OpenProfile(Profile& profile, const PathChar* path) noexcept;

// Whether the profile functions are the system's own (Windows), rather
// than our reader.
bool SystemProfileFunctions() noexcept;

// The file as our reader parsed it, for whoever looks it over further; null
// where the platform's own profile functions read it (Windows).
const ini::Document* ParsedFile(const Profile& profile) noexcept;

std::int32_t ProfileInt(const Profile& profile, const char* section, const char* key,
                        std::int32_t fallback) noexcept;

// The text of section/key or `fallback`, cut to size - 1 characters. Section
// and key names are ASCII. On Windows the text is read as UTF-16 and every
// character beyond ASCII comes back as '?': the module only looks for key
// names, which are ASCII.
void ProfileString(const Profile& profile, const char* section, const char* key,
                   const char* fallback, char* buffer, std::uint32_t size) noexcept;

// The full file name of the module that holds this code (`module` is its
// handle where the platform has one), into `buffer`. TooLong when it does
// not fit in `size` characters: `buffer` then holds as much of it as fits.
enum class ModuleName { Found, TooLong, Unknown };
ModuleName ModuleFileName(void* module, PathChar* buffer, std::size_t size) noexcept;

// Drive and directory of `file`, then `name` (ASCII), into `out`. False, with
// `out` empty, when the result would not fit in `capacity` characters or
// `file` has no directory: a cut path could name some other file.
bool PathBeside(const PathChar* file, const char* name, PathChar* out,
                std::size_t capacity) noexcept;

} // namespace dravenlox
