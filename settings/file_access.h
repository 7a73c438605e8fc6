// Why a file could not be read: one set of reasons, for the module's line,
// check, run and the Lab alike, mapped once from what the C library (errno)
// and Windows (its error codes) say. The module's line tells them in
// English; the tool and the Lab take the same words as their messages.
#pragma once

#include <cstdint>

namespace dravenlox {

enum class FileFault : std::uint8_t {
    None,     // read
    Missing,  // no such file, or no such folder on the way to it
    Denied,   // not allowed to read it
    Folder,   // a folder stands under the name
    NotPlain, // a pipe or a device: opening it could wait for ever
    InUse,    // another program has it open and shares it with no one
    TooLong,  // the path is too long for the system
    NoMemory, // there is not enough memory to read it
    Other,    // anything else: the system's own code says what
};

// What became of reading a file, with the system's own number where its
// reason is none of ours.
struct ReadOutcome {
    FileFault fault = FileFault::None;
    std::uint32_t code = 0;    // for Other
    bool windows_code = false; // `code` is a Windows error code, else errno's
    bool Read() const noexcept { return fault == FileFault::None; }
};

ReadOutcome OutcomeOfErrno(int code) noexcept;
ReadOutcome OutcomeOfWindowsError(std::uint32_t code) noexcept;

// The reason in English, as the module's line and the catalogues' messages
// say it: "permission to read it is denied". Null for None and Other.
const char* ReasonWords(FileFault fault) noexcept;

} // namespace dravenlox
