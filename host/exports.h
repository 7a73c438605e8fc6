// The sixteen functions the host calls, with C linkage and plain names.
// None of them lets an exception out: that would end the host.
#pragma once

#include <cstdint>

#include "contract/export_list.h"
#include "contract/host_records.h"

#if defined(_WIN32)
// The .def file gives the export directory its names and ordinals; marking
// the functions as well keeps link-time optimisation from dropping them,
// since it does not read the .def file.
#define DRAVENLOX_EXPORT extern "C" __declspec(dllexport)
#else
#define DRAVENLOX_EXPORT extern "C" __attribute__((visibility("default")))
#endif

#define DRAVENLOX_DECLARE_EXPORT(name, result, parameters, arguments)                              \
    DRAVENLOX_EXPORT result name parameters noexcept;
DRAVENLOX_EXPORTS(DRAVENLOX_DECLARE_EXPORT)
#undef DRAVENLOX_DECLARE_EXPORT
