// Paths as an author types them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace dravenlox::tool {

// A path as the user typed it (UTF-8), made whole against the current
// folder: the Windows profile functions would look a bare name up in the
// Windows folder.
std::string Absolute(const std::string& path);

// Whether a file's name is `name`, ASCII case aside, as Windows compares
// names.
bool SameFileName(const std::filesystem::path& file, std::string_view name);

} // namespace dravenlox::tool
