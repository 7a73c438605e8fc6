// dravenlox-host check: what the module makes of a settings file, and what
// in it looks like a mistake.
#pragma once

#include "options.h"

namespace dravenlox::tool {

// What the author names may be the settings file, the vehicle folder that
// holds it, or the module beside it (whatever its name). The exit status: 0
// no warnings, kFailed warnings, kError no file to read.
int CheckCommand(Options options);

} // namespace dravenlox::tool
