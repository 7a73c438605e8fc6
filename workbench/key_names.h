// The key and its host keys as an author names them, in words of the
// tool's and the Lab's language: host keys by the settings file's names, the
// key's positions as the Lab draws them.
#pragma once

#include <cstdint>
#include <string>

#include "messages.h"

namespace dravenlox::workbench {

// A host key code as the settings file names it ("E"), or its number.
std::string KeyName(std::int32_t key);

// Every host key name, for messages: "S, A1, A2, ..., D to L".
Message KeyNameList();

// A position of the key as authors name it: off, L2, R5 (左2 and 右5 in
// Japanese), as the Lab draws it.
Message PositionName(std::int32_t position);

} // namespace dravenlox::workbench
