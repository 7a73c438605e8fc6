// What the C library says of a file it could not read.
#include <cerrno>
#include <cstring>

#include "files.h"

namespace dravenlox::workbench {

ReadOutcome LastReadOutcome() {
    return OutcomeOfErrno(errno);
}

ReadOutcome OutcomeOf(const std::error_code& ec) {
    return ec ? OutcomeOfErrno(ec.default_error_condition().value()) : ReadOutcome{};
}

std::string SystemWords(const ReadOutcome& outcome) {
    return std::strerror(static_cast<int>(outcome.code));
}

} // namespace dravenlox::workbench
