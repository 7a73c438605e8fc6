// Paths inside the tool are UTF-8 text, whatever the platform: a vehicle
// folder may be named in any script. The file system gets them in its own
// form (UTF-16 on Windows), never through the system's code page. Why a file
// cannot be read is told in the reasons every part of Dravenlox shares
// (settings/file_access.h).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "messages.h"
#include "settings/file_access.h"

namespace dravenlox::workbench {

inline std::filesystem::path PathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// What the last failed call of the C library or (on Windows) the system
// said, as a reason of ours.
ReadOutcome LastReadOutcome();
ReadOutcome OutcomeOf(const std::error_code& ec);
// The system's own words for a reason that is none of ours (Other).
std::string SystemWords(const ReadOutcome& outcome);
// The reason in the words of the message catalogues.
Message ReasonMessage(const ReadOutcome& outcome);

// What stands at a path, as far as it keeps a file from being read before
// it is opened: nothing there, a folder, or no plain file (opening a pipe
// could wait for ever). None for a plain file, and for a path the system
// cannot look at (too long, say): opening it says why.
FileFault FaultBeforeOpening(const std::filesystem::path& path);

// The whole file into `bytes`, byte for byte, in one read (a stream copied
// piece by piece costs a call into the page's file system for every few
// bytes in the Lab); or why it cannot be read.
ReadOutcome ReadWholeFile(const std::filesystem::path& path, std::string& bytes);

} // namespace dravenlox::workbench
