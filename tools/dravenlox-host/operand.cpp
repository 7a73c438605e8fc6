/*
 * Sorts a path handed to the tool into the kind of operand it is, and quotes paths for commands
 * the tool suggests. KindOfOperand tests in a fixed order and the first match wins: a folder, then
 * a module by its extension or a plain file that loader::StartsAsModule accepts, then a session,
 * then the settings file with a .txt added, then other .ini or .txt files.
 */
#include "operand.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "files.h"
#include "module_loader.h"
#include "paths.h"
#include "platform.h"
#include "settings/settings.h"

namespace dravenlox::tool {

namespace fs = std::filesystem;

Operand KindOfOperand(const fs::path& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        return Operand::Folder;
    }
    const fs::path extension = path.extension();
    if (SameFileName(extension, fs::path(kModuleFile).extension().string()) ||
        (fs::is_regular_file(path, ec) && loader::StartsAsModule(workbench::Utf8FromPath(path)))) {
        return Operand::Module;
    }
    if (SameFileName(extension, ".session")) {
        return Operand::Session;
    }
    // The whole file name is compared here, and before the .txt test below, which would otherwise
    // take this file as Settings.
    if (SameFileName(path, std::string(kSettingsFileName) + ".txt")) {
        return Operand::SettingsTxt;
    }
    if (SameFileName(extension, ".ini") || SameFileName(extension, ".txt")) {
        return Operand::Settings;
    }
    return Operand::Other;
}

bool InsideOpenedZip(const fs::path& path) {
    for (const fs::path& part : path) {
        const std::string name = workbench::Utf8FromPath(part);
        // The size test needs at least one character before ".zip"; for example "Temp1_x.zip"
        // matches.
        if (name.size() > 4 && SameFileName(fs::path(name).extension(), ".zip")) {
            return true;
        }
    }
    return false;
}

std::string AsArgument(const std::string& path) {
    // Letters of any script, digits and the characters of a plain path need
    // no quotes in cmd or a POSIX shell.
    const auto plain = [](unsigned char c) {
        return c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
               (c >= 'a' && c <= 'z') ||
               std::string_view("._-+/\\:@").find(static_cast<char>(c)) != std::string_view::npos;
    };
    // An empty path gets quotes too, giving "" so it still stands as one argument; "C:\My Train"
    // is quoted for its blank.
    if (!path.empty() && std::all_of(path.begin(), path.end(), plain)) {
        return path;
    }
    return '"' + path + '"';
}

} // namespace dravenlox::tool
