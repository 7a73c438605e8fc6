// What run prints of a run's records: the frame table in the tool's
// language, or one JSON object a frame (English in any language, for
// tools); failed expectations on standard error.
#pragma once

#include <ostream>
#include <string>

#include "runner.h"

namespace dravenlox::tool {

struct RunPrinter {
    bool json = false;
    // At the prompt each call is told as it is made, rather than with the
    // frame after it.
    bool typed = false;
    std::string file; // the session, as failed expectations name it
    bool header_printed = false;
};

void Print(RunPrinter& printer, const workbench::RunRecord& record, std::ostream& out,
           std::ostream& err);

} // namespace dravenlox::tool
