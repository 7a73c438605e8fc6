// dravenlox-host check: what the module makes of a settings file, and what
// in it looks like a mistake.
#pragma once

#include "options.h"

namespace dravenlox::tool {

// The exit status: 0 no warnings, kFailed warnings, kError no file to read.
int CheckCommand(const Options& options);

} // namespace dravenlox::tool
