// What each call did to the key, in words, for the stand-in to show before
// the frame that reports it. Told by the key switch's own code, run beside
// the module on the same settings file: the words come from the very rules
// that the module follows.
#pragma once

#include <cstdint>
#include <string>

#include "keyswitch/keyswitch.h"

namespace dravenlox::host {

// A key press, from the key switch's records before and after it: "key E:
// turned 0 -> 1", "key E: refused, reverser not in neutral (1)".
std::string DescribeKeyDown(const PluginSettings& settings, const PluginRuntime& before,
                            const PluginRuntime& after, std::int32_t key);

// A key code as the settings file names it ("E"), or its number.
std::string KeyName(std::int32_t key);

} // namespace dravenlox::host
