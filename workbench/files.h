// Paths inside the tool are UTF-8 text, whatever the platform: a vehicle
// folder may be named in any script. The file system gets them in its own
// form (UTF-16 on Windows), never through the system's code page.
#pragma once

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

#include "messages.h"

namespace dravenlox::workbench {

inline std::filesystem::path PathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Why the system would not let a file be used, in the few words an author
// meets: each has a message of ours, in the tool's language (files.cpp).
enum class Refusal { None, NotFound, PermissionDenied, IsFolder, NotPlain, InUse, TooLong, Other };
struct SystemRefusal {
    Refusal kind = Refusal::None;
    std::string words; // the system's own, for Other
};
// What the last failed call of the C library or (on Windows) the system
// said, as a refusal.
SystemRefusal LastRefusal();
SystemRefusal RefusalOf(const std::error_code& ec);
// The refusal in the words of the message catalogues.
Message RefusalMessage(const SystemRefusal& refusal);

// What stands at a path, for telling an author why it cannot be used. A
// path the system cannot even look at (too long, say) is Unknown: opening
// it says why.
enum class FileKind { Missing, Folder, NotPlain, Plain, Unknown };
inline FileKind KindOf(const std::filesystem::path& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
        return FileKind::Unknown;
    }
    if (!std::filesystem::exists(status)) {
        return FileKind::Missing;
    }
    if (std::filesystem::is_directory(status)) {
        return FileKind::Folder;
    }
    // A pipe or a device: opening it could wait for ever.
    return std::filesystem::is_regular_file(status) ? FileKind::Plain : FileKind::NotPlain;
}

// The whole file, byte for byte, in one read: a stream copied piece by
// piece costs a call into the page's file system for every few bytes in
// the Lab. False when it cannot be read.
inline bool ReadFile(const std::filesystem::path& path, std::string& bytes) {
    errno = 0;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return false; // LastRefusal() says why
    }
    const std::streamoff size = in.tellg();
    if (size < 0) {
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    return static_cast<bool>(in.read(bytes.data(), static_cast<std::streamsize>(size))) ||
           size == 0;
}

// The whole file into `bytes`; or why it cannot be read: nothing there, a
// folder, no plain file (opening it could wait for ever), or what the
// system refused.
std::optional<SystemRefusal> ReadFileOrRefusal(const std::filesystem::path& path,
                                               std::string& bytes);

// A folder of its own in the temporary folder, removed with everything in
// it when the record goes.
struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder() = default;
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() {
        if (!path.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    }
};

inline bool MakeScratchFolder(ScratchFolder& folder, std::error_code& ec) {
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path(ec);
    if (ec) {
        return false;
    }
    folder.path = base / ("dravenlox-host-" + std::to_string(random()));
    return std::filesystem::create_directories(folder.path, ec);
}

} // namespace dravenlox::workbench
