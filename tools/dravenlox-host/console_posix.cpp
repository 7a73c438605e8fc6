#include "console.h"

namespace dravenlox::tool {

// A terminal takes UTF-8 as it is.
void PrintToConsoleAsText() {}

// Nothing to keep: the output is UTF-8 throughout.
void KeepOutputUtf8() {}

} // namespace dravenlox::tool
