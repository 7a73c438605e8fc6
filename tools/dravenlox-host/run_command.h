// dravenlox-host run: loads the module (beside a copy of the settings file,
// where one is named) and carries out a session, from a file, from standard
// input, or typed at a prompt.
#pragma once

#include "options.h"

namespace dravenlox::tool {

// The exit status: 0, kFailed when an expectation failed, kError when the
// session or the module could not be used.
int RunCommand(Options options);

} // namespace dravenlox::tool
