// The rules check looks a settings file over by: each a small function of
// its own, in one table, run in order over what the module read.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "check_report.h"
#include "settings/ini_reader.h"
#include "settings/settings.h"

namespace dravenlox::workbench {

// What the rules look at: the file's bytes, our reader's parse of them, and
// what the module's own load made of it, setting by setting (the positions
// of each side without a value in the file among it).
struct CheckInput {
    std::string_view bytes;
    const ini::Document& doc;
    const PluginSettings& settings;
    const TurnKeys& turn_keys;
    const std::vector<CheckedSetting>& values;
};

// Every rule's warnings, in the order of the rules.
void LookOver(const CheckInput& input, std::vector<Warning>& warnings);

// Typed arguments, as the rules and the file checks give them.
WarningArgument NumberArgument(const char* name, std::int64_t value);
WarningArgument NameArgument(const char* name, std::string value);
WarningArgument QuotedArgument(const char* name, std::string_view file_text);

} // namespace dravenlox::workbench
