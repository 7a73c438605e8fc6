// The sixteen functions the host calls, with C linkage and plain names.
// None of them lets an exception out: that would end the host.
#pragma once

#include <cstdint>

#include "contract/export_list.h"
#include "contract/host_records.h"

// The build defines DRAVENLOX_EXPORT_ATTRIBUTE for the platform.
#define DRAVENLOX_EXPORT extern "C" DRAVENLOX_EXPORT_ATTRIBUTE

#define DRAVENLOX_DECLARE_EXPORT(name, result, parameters, arguments)                              \
    DRAVENLOX_EXPORT result name parameters noexcept;
DRAVENLOX_EXPORTS(DRAVENLOX_DECLARE_EXPORT)
#undef DRAVENLOX_DECLARE_EXPORT
