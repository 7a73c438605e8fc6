// What the module makes of a settings file, and what in it looks like a
// mistake.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "keyswitch/keyswitch.h"

namespace dravenlox::host {

struct CheckedValue {
    std::string name;  // "SetSpec/ECB"
    std::string value; // as the module uses it
    bool from_file = false;
};

struct CheckReport {
    std::string path;
    bool file_found = false;
    PluginSettings settings;
    std::vector<CheckedValue> values;
    std::vector<std::string> warnings;
};

// Reads `path` with the module's own settings code and looks it over.
CheckReport CheckSettings(const std::string& path);

void PrintReport(const CheckReport& report, std::ostream& out, bool json);

} // namespace dravenlox::host
