// Carries out session commands through a loaded module and reports frames.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "debug_capture.h"
#include "keyswitch/keyswitch.h"
#include "messages.h"
#include "module_api.h"
#include "recording.h"
#include "reference.h"
#include "session.h"

namespace dravenlox::workbench {

// What a log tells of a frame: the calls made since the frame before, and
// what they did, and a notice, if one was said there.
struct FrameTold {
    std::optional<Message> notice;
    std::vector<Message> calls;
};

// The frame just run: what the runner prints of it and checks against.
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
    // A run keeps no frame but the last. Only when asked does it record
    // what is run, as session lines (the Lab's "Save as session"); the
    // tool never writes a session.
    bool record = false;
    Recording recording;
    // Where what is told of each frame is kept as well, when the caller
    // wants it (the Lab's log), until the caller takes it.
    std::vector<FrameTold>* kept = nullptr;
    // Asked between frames of a long 'frames' line, when set: true ends
    // the line early (the tool's Ctrl+C).
    bool (*stopped)() = nullptr;
};

// Carries out one command. Failed expectations are counted in the runner.
void Execute(Runner& runner, const Command& command);

// How the session went, in one line: "7 frames run, all 12 expectations
// held", "7 frames run, 2 of 12 expectations failed".
std::string Summary(const Runner& runner, Language language);

} // namespace dravenlox::workbench
