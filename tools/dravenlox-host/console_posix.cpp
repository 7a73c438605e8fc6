#include "console.h"

namespace dravenlox::tool {

// A terminal takes UTF-8 as it is.
void PrintToConsoleAsText() {}

} // namespace dravenlox::tool
