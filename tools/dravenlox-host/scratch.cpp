#include "scratch.h"

#include <chrono>
#include <fstream>
#include <random>
#include <string>

#include "platform.h"

namespace dravenlox::tool {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPrefix = "dravenlox-host-";
// In each scratch folder: the number of the process whose run it is.
constexpr const char* kOwner = "owner";

// Whether the run the folder was made for has ended. A folder with no
// owner (one made by an older version) counts as ended once it has lain a
// day untouched.
bool Ended(const fs::path& folder) {
    std::ifstream in(folder / kOwner);
    unsigned long long process = 0;
    if (in >> process) {
        return !ProcessRuns(process);
    }
    std::error_code ec;
    const auto touched = fs::last_write_time(folder, ec);
    return !ec && fs::file_time_type::clock::now() - touched > std::chrono::hours(24);
}

} // namespace

ScratchFolder::~ScratchFolder() {
    if (!path.empty()) {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
}

bool MakeScratchFolder(ScratchFolder& folder, std::error_code& ec) {
    std::random_device random;
    const auto base = fs::temp_directory_path(ec);
    if (ec) {
        return false;
    }
    folder.path = base / (kPrefix + std::to_string(random()));
    if (!fs::create_directories(folder.path, ec)) {
        return false;
    }
    std::ofstream(folder.path / kOwner) << ThisProcess() << '\n';
    return true;
}

void SweepEndedRuns() {
    std::error_code ec;
    const auto base = fs::temp_directory_path(ec);
    if (ec) {
        return;
    }
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(kPrefix) && it->is_directory(ec) && Ended(it->path())) {
            std::error_code ignored;
            fs::remove_all(it->path(), ignored);
        }
    }
}

} // namespace dravenlox::tool
