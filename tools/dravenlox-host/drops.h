// What Explorer does when files or folders are dropped onto the program:
// they arrive as its arguments, each a path that is there, none an option
// or a command.
#pragma once

#include <string>
#include <vector>

#include "options.h"

namespace dravenlox::tool {

// The paths dropped, when the arguments are such; none otherwise.
std::vector<std::string> Dropped(const std::vector<std::string>& arguments);

// Each thing dropped in turn: a session is run; a settings file, the module
// (its settings file beside it) or a vehicle folder (the settings file in
// it) checked; anything else is told what to drop instead. The status is
// the worst of them.
int RunDropped(const std::vector<std::string>& dropped, const Options& options);

} // namespace dravenlox::tool
