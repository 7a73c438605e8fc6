// A run's records as JSON, for scripts (the tool's --json) and for the
// Lab's page: every word in English, beside the data it tells.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

#include "runner.h"

namespace dravenlox::workbench {

// A frame: its number, the calls made before it (their words, and their
// data: the call, its argument, its outcome as an id and its numbers), a
// notice where the module first did otherwise than this version, the
// handles, and the panel and sound elements it wrote.
nlohmann::ordered_json FrameJson(const FrameRecord& frame);

// The module's interface version.
nlohmann::ordered_json VersionJson(std::int32_t version);

// JSON as one line of text; bytes that are no UTF-8 (a module's line in a
// code page) replaced.
std::string JsonLine(const nlohmann::ordered_json& json);

} // namespace dravenlox::workbench
