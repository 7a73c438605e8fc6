/*
 * Reads a whole file into a string and turns a read outcome into a message. FaultBeforeOpening
 * rules out a missing path, a folder or a non-plain file before anything is opened. Any later
 * failure is reported through LastReadOutcome.
 */
#include "files.h"

#include <cerrno>
#include <fstream>

namespace dravenlox::workbench {

Message ReasonMessage(const ReadOutcome& outcome) {
    if (const char* words = ReasonWords(outcome.fault)) {
        return MessageOf(words);
    }
    return Verbatim(SystemWords(outcome));
}

FileFault FaultBeforeOpening(const std::filesystem::path& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // Any status error other than "no such file" gives None, so the open that follows reports the
    // system's own reason.
    if (ec && ec != std::errc::no_such_file_or_directory) {
        return FileFault::None;
    }
    if (!std::filesystem::exists(status)) {
        return FileFault::Missing;
    }
    if (std::filesystem::is_directory(status)) {
        return FileFault::Folder;
    }
    return std::filesystem::is_regular_file(status) ? FileFault::None : FileFault::NotPlain;
}

ReadOutcome ReadWholeFile(const std::filesystem::path& path, std::string& bytes) {
    if (const FileFault fault = FaultBeforeOpening(path); fault != FileFault::None) {
        return {fault};
    }
    // A stale errno from an earlier call is not reported as this read's reason.
    errno = 0;
    // Opening at the end lets tellg give the file's size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return LastReadOutcome();
    }
    const std::streamoff size = in.tellg();
    if (size < 0) {
        return LastReadOutcome();
    }
    bytes.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    // An empty file counts as read even if the stream reports failure.
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size)) && size != 0) {
        return LastReadOutcome();
    }
    return {};
}

} // namespace dravenlox::workbench
