// A session written from what was run since the last initialize: every
// line again, each frame followed by an expect line that checks all it did,
// and, in a run before it, the lines that bring a freshly loaded module to
// the sound commands this one held (they live on through an initialize, and
// the first frame reports them). Replayed against the module, it is a test
// of what was tried.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runner.h"

namespace dravenlox::standin {

// Lines that, in a run begun as the simulator begins one (the vehicle, when
// one was reported, then Initialize with these settings), bring a module
// just loaded to hold these sound commands; found by trying the calls on the
// key switch itself. Where no lines reach both, the lines reach one of them
// (or none), and `close` and `open` say which is met.
struct ReachingLines {
    std::vector<std::string> lines;
    bool close = false;
    bool open = false;
};
ReachingLines LinesToReach(const PluginSettings& settings, std::optional<std::int32_t> vehicle,
                           std::int32_t close_sound, std::int32_t open_sound);

// The session: `header` (comment lines, each without its '#') first. Empty
// when nothing was recorded.
std::string RecordedSession(const Recording& recording, const std::vector<std::string>& header);

// The expect line that checks everything `frame` shows: the handles, each
// element written, and the panel element left unwritten where the key
// writes none. The sound element of a command to skip is left out.
std::string ExpectLine(const FrameResult& frame, const PluginSettings& settings,
                       bool skip_close_sound, bool skip_open_sound);

} // namespace dravenlox::standin
