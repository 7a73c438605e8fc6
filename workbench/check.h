// What the module makes of a settings file, and what in it looks like a
// mistake.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "keyswitch/keyswitch.h"
#include "messages.h"

namespace dravenlox::standin {

struct CheckedValue {
    std::string name; // "SetSpec/ECB"
    Message value;    // as the module uses it
    bool from_file = false;
};

struct CheckReport {
    std::string path;
    bool file_found = false;
    // Why the file could not be read ("there is no such file", "it is a
    // folder, not a file", ...); none when it was. Nothing else is filled
    // in then.
    std::optional<Message> error;
    PluginSettings settings;
    std::vector<CheckedValue> values;
    std::vector<Message> warnings;
};

// Reads `path` (UTF-8) with the module's own settings code and looks it over.
CheckReport CheckSettings(const std::string& path);

// Warnings shown before the rest are summed up as "... and N more" (the
// JSON report holds them all).
inline constexpr std::size_t kWarningsShown = 30;

// The report as text in `language`, or as JSON, which is English in any.
void PrintReport(const CheckReport& report, std::ostream& out, bool json,
                 Language language = kEnglish);

// The report as check --json prints it.
nlohmann::ordered_json ReportJson(const CheckReport& report);

// Text from a settings file as it may be shown on a terminal: bytes that
// are no UTF-8 (on Windows first read in the system's code page, as the
// profile functions read them) and control characters are written \xNN,
// so that an ESC or BEL in a file never drives the terminal.
std::string Shown(std::string_view text);

} // namespace dravenlox::standin
