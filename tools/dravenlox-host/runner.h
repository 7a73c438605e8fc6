// Carries out session commands through a loaded module and reports frames.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "keyswitch/keyswitch.h"
#include "module_loader.h"
#include "session.h"

namespace dravenlox::host {

// What every element of the host's arrays holds before a frame; an element
// that differs afterwards was written by the module.
inline constexpr std::int32_t kUnwrittenMarker = -2147483647 - 1;

struct FrameResult {
    int number = 0;
    std::vector<std::string> calls; // made since the frame before, and what they did
    HandleOutput handles{};
    std::array<std::int32_t, kHostArrayLength> panel{};
    std::array<std::int32_t, kHostArrayLength> sound{};
};

struct Runner {
    const ModuleApi* api = nullptr;
    std::ostream* out = nullptr; // frames and versions
    std::ostream* err = nullptr; // failed expectations
    bool json = false;
    std::string file = "session"; // for messages
    // The settings file the module reads (UTF-8): the key switch beside the
    // module reads it too, to tell what each call did.
    std::string settings_file;
    int frames = 0;
    int expectations = 0; // checked, one per name=value
    int failures = 0;
    bool header_printed = false;
    FrameResult last;
    PluginSettings story_settings;
    PluginRuntime story_runtime;
    std::vector<std::string> calls; // since the last frame
};

// Carries out one command. Failed expectations are counted in the runner.
void Execute(Runner& runner, const Command& command);

// How the session went, in one line: "7 frames run, all 12 expectations
// held", "7 frames run, 2 of 12 expectations failed".
std::string Summary(const Runner& runner);

} // namespace dravenlox::host
