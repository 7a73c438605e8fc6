// A module as the stand-in and the Lab drive it: its sixteen exports, found
// by name in a file the host would load, or linked straight in (the Lab).
#pragma once

#include <cstdint>

#include "contract/export_list.h"
#include "contract/host_records.h"

namespace dravenlox::workbench {

// The module's exports, as the host finds them by name.
struct ModuleApi {
#define DRAVENLOX_API_SLOT(name, result, parameters, arguments) result(*name) parameters = nullptr;
    DRAVENLOX_EXPORTS(DRAVENLOX_API_SLOT)
#undef DRAVENLOX_API_SLOT
};

// The vehicles the stand-in and the Lab offer a module: at least one brake
// notch and at most as many as a handle has (the brake is then at most
// 256, emergency), eight when none is named, as in the examples.
inline constexpr std::int32_t kFewestBrakeNotches = 1;
inline constexpr std::int32_t kMostBrakeNotches = 255;
inline constexpr std::int32_t kDefaultBrakeNotches = 8;

} // namespace dravenlox::workbench
