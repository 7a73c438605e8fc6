/*
 * Turns typed paths into absolute UTF-8 ones and compares file names ignoring ASCII case.
 */
#include "paths.h"

#include <algorithm>
#include <cctype>

#include "files.h"

namespace dravenlox::tool {

std::string Absolute(const std::string& path) {
    std::error_code ec;
    std::filesystem::path whole = std::filesystem::absolute(workbench::PathFromUtf8(path), ec);
    // When no absolute form can be made, the path comes back as typed.
    if (ec) {
        return path;
    }
    return workbench::Utf8FromPath(whole.lexically_normal().make_preferred());
}

bool SameFileName(const std::filesystem::path& file, std::string_view name) {
    // Only the last component is compared, so "x/DRAVENLOX.INI" matches "dravenlox.ini".
    const std::string have = workbench::Utf8FromPath(file.filename());
    return have.size() == name.size() &&
           std::equal(have.begin(), have.end(), name.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

} // namespace dravenlox::tool
