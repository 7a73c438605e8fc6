/*
 * Maps errno values and Windows error codes onto the shared FileFault reasons, and gives each
 * reason its English words. Both mappings return None for 0, and Other with the raw code for
 * anything unlisted. For Other, windows_code tells which numbering the code uses, so a message can
 * name the system's number correctly. ReasonWords returns null for None and Other, so a caller
 * must fall back on the code there.
 */
#include "settings/file_access.h"

#include <cerrno>

#include "settings/catalog_text.h"

namespace dravenlox {
namespace {

// Windows' error codes that name a reason of ours, by their numbers: the
// mapping is the same code on every platform, and tested on each.
constexpr std::uint32_t kFileNotFound = 2;      // ERROR_FILE_NOT_FOUND
constexpr std::uint32_t kPathNotFound = 3;      // ERROR_PATH_NOT_FOUND
constexpr std::uint32_t kAccessDenied = 5;      // ERROR_ACCESS_DENIED
constexpr std::uint32_t kNotEnoughMemory = 8;   // ERROR_NOT_ENOUGH_MEMORY
constexpr std::uint32_t kOutOfMemory = 14;      // ERROR_OUTOFMEMORY
constexpr std::uint32_t kSharingViolation = 32; // ERROR_SHARING_VIOLATION
constexpr std::uint32_t kLockViolation = 33;    // ERROR_LOCK_VIOLATION
constexpr std::uint32_t kInvalidName = 123;     // ERROR_INVALID_NAME
constexpr std::uint32_t kFilenameTooLong = 206; // ERROR_FILENAME_EXCED_RANGE

// Only Other carries a code, so every named reason leaves the code at 0 and windows_code false.
ReadOutcome Fault(FileFault fault) noexcept {
    return {fault, 0, false};
}

} // namespace

ReadOutcome OutcomeOfErrno(int code) noexcept {
    switch (code) {
    case 0:
        return Fault(FileFault::None);
    case ENOENT:
    // ENOTDIR means a part of the path that should be a folder is not one, so the file cannot
    // exist there and counts as missing.
    case ENOTDIR:
        return Fault(FileFault::Missing);
    case EACCES:
    case EPERM:
        return Fault(FileFault::Denied);
    case EISDIR:
        return Fault(FileFault::Folder);
    case EBUSY:
    case ETXTBSY:
        return Fault(FileFault::InUse);
    case ENAMETOOLONG:
        return Fault(FileFault::TooLong);
    case ENOMEM:
        return Fault(FileFault::NoMemory);
    default:
        // Other keeps errno's value, and windows_code stays false so that the number is read as
        // errno's.
        return {FileFault::Other, static_cast<std::uint32_t>(code), false};
    }
}

ReadOutcome OutcomeOfWindowsError(std::uint32_t code) noexcept {
    switch (code) {
    case 0:
        return Fault(FileFault::None);
    case kFileNotFound:
    case kPathNotFound:
    // An invalid name counts as missing, since no file can stand under it.
    case kInvalidName:
        return Fault(FileFault::Missing);
    case kAccessDenied:
        return Fault(FileFault::Denied);
    case kSharingViolation:
    case kLockViolation:
        return Fault(FileFault::InUse);
    case kFilenameTooLong:
        return Fault(FileFault::TooLong);
    case kNotEnoughMemory:
    case kOutOfMemory:
        return Fault(FileFault::NoMemory);
    default:
        return {FileFault::Other, code, true};
    }
}

const char* ReasonWords(FileFault fault) noexcept {
    switch (fault) {
    case FileFault::Missing:
        return CatalogText("there is no such file");
    case FileFault::Denied:
        return CatalogText("permission to read it is denied");
    case FileFault::Folder:
        return CatalogText("it is a folder, not a file");
    case FileFault::NotPlain:
        return CatalogText("it is not a plain file");
    case FileFault::InUse:
        return CatalogText("another program has it open and lets no other read it");
    case FileFault::TooLong:
        return CatalogText("its path is too long for the system");
    case FileFault::NoMemory:
        return CatalogText("there is not enough memory to read it");
    // None needs no reason, and Other is told by its code, so both fall through to null.
    case FileFault::None:
    case FileFault::Other:
        break;
    }
    return nullptr;
}

} // namespace dravenlox
