// Calls typed at a prompt, one a line, carried out at once.
#pragma once

#include <string>

#include "run_printer.h"
#include "runner.h"

namespace dravenlox::tool {

// Until 'quit', 'exit' or the end of input, which the prompt tells how to
// type on this system. `module` names the module loaded.
void RunTyped(workbench::Runner& runner, RunPrinter& printer, const std::string& module);

} // namespace dravenlox::tool
