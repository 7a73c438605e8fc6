// A module with the host's sixteen exports and nothing in them: the cost of
// the call itself, the floor the real exports are measured against.
#include "host/exports.h"

// Each takes its arguments, and does nothing with them.
#define DRAVENLOX_EMPTY_EXPORT(name, result, parameters, arguments)                                \
    result name parameters noexcept {                                                              \
        [](const auto&...) {} arguments;                                                           \
        return result();                                                                           \
    }
DRAVENLOX_EXPORTS(DRAVENLOX_EMPTY_EXPORT)
