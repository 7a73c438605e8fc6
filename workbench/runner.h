// Carries out session commands through a loaded module and reports frames.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "keyswitch/keyswitch.h"
#include "messages.h"
#include "module_api.h"
#include "reference.h"
#include "session.h"

namespace dravenlox::standin {

struct FrameResult {
    int number = 0;
    std::vector<Message> calls; // made since the frame before, and what they did
    // Said once, at the first frame where the module did otherwise than the
    // reference key switch.
    std::optional<Message> notice;
    HandleOutput handles{};
    HostArray panel{};
    HostArray sound{};
};

// Everything run since the last initialize, for a session that replays it.
struct Recording {
    bool started = false;
    std::optional<std::int32_t> vehicle; // the last one reported before it
    // The sound commands the module held before the initialize (they live
    // on through it), and the settings it read there.
    std::int32_t close_sound = 0;
    std::int32_t open_sound = 0;
    PluginSettings settings;
    struct Step {
        std::string line;
        std::vector<FrameResult> frames;
    };
    std::vector<Step> steps;
};

struct Runner {
    const ModuleApi* api = nullptr;
    std::ostream* out = nullptr;  // frames and versions
    std::ostream* err = nullptr;  // failed expectations
    bool json = false;            // JSON is English in any language
    Language language = kEnglish; // of the table and the words
    std::string file = "session"; // for messages
    ReferenceKey reference;
    int frames = 0;
    int expectations = 0; // checked, one per name=value
    int failures = 0;
    bool header_printed = false;
    FrameResult last;
    std::vector<ToldCall> calls; // since the last frame
    std::optional<std::int32_t> vehicle;
    Recording recording;
    // Where each frame run is kept as well, when the caller wants them.
    std::vector<FrameResult>* kept = nullptr;
};

// Carries out one command. Failed expectations are counted in the runner.
void Execute(Runner& runner, const Command& command);

// How the session went, in one line: "7 frames run, all 12 expectations
// held", "7 frames run, 2 of 12 expectations failed".
std::string Summary(const Runner& runner, Language language);

} // namespace dravenlox::standin
