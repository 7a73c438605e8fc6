// What a path given to the tool names, as an author hands it over, typed or
// dropped onto the program: a vehicle folder, the module (whatever its
// name), a session, a settings file, the settings file that Explorer's
// hidden .txt keeps from being read, or anything else.
#pragma once

#include <filesystem>

namespace dravenlox::tool {

enum class Operand { Folder, Module, Session, Settings, SettingsTxt, Other };

Operand KindOfOperand(const std::filesystem::path& path);

// Whether a folder of the path is an opened zip, where Explorer runs a
// program from without the files beside it ("...\Temp1_x.zip\...").
bool InsideOpenedZip(const std::filesystem::path& path);

} // namespace dravenlox::tool
