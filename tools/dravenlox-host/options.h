// What the command line asks for, and the tool's exit statuses.
#pragma once

#include <string>

namespace dravenlox::tool {

inline constexpr int kFailed = 1; // an expectation failed, or check warns
inline constexpr int kError = 2;  // no run or check could be made

struct Options {
    std::string module;
    std::string settings;
    std::string operand; // the session, or the settings file to check
    bool json = false;
    bool module_named = false; // by --module, not the one beside the tool
    // The line of the session's 'settings' line, when that named the
    // settings file rather than --settings.
    int settings_line = 0;
    // The closing line of a run names its session (one of several dropped).
    bool name_session = false;
};

} // namespace dravenlox::tool
