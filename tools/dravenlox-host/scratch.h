// The folder of its own that run copies the module and the settings file
// into, in the temporary folder: removed with everything in it when the run
// ends, and, should the run be killed, by the next start of the tool.
#pragma once

#include <filesystem>
#include <system_error>

namespace dravenlox::tool {

struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder() = default;
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder();
};

// Makes the folder, marked with this process's number so that a later start
// can tell a run that has ended from one that goes on.
bool MakeScratchFolder(ScratchFolder& folder, std::error_code& ec);

// Removes the scratch folders of runs that have ended without removing
// theirs (the window closed, the process killed).
void SweepEndedRuns();

} // namespace dravenlox::tool
