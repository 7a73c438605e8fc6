// What a path given to the tool names, as an author hands it over, typed or
// dropped onto the program: a vehicle folder, the module (whatever its
// name), a session, a settings file, the settings file that Explorer's
// hidden .txt keeps from being read, or anything else.
#pragma once

#include <filesystem>
#include <string>

namespace dravenlox::tool {

enum class Operand { Folder, Module, Session, Settings, SettingsTxt, Other };

Operand KindOfOperand(const std::filesystem::path& path);

// Whether a folder of the path is an opened zip, where Explorer runs a
// program from without the files beside it ("...\Temp1_x.zip\...").
bool InsideOpenedZip(const std::filesystem::path& path);

// A path as the author would type it after a command the tool suggests: in
// double quotes where a blank or a character cmd or a shell takes for its
// own would otherwise cut it or change it.
std::string AsArgument(const std::string& path);

} // namespace dravenlox::tool
