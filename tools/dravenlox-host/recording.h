// A session written from what was run since the last initialize: every
// line again, each frame followed by an expect line that checks all it did,
// and, before the initialize, the lines that bring a freshly loaded module
// to the sound commands this one held (they live on through an initialize,
// and the first frame reports them). Replayed against the module, it is a
// test of what was tried.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runner.h"

namespace dravenlox::standin {

// Lines that bring a module just loaded (every setting zero, no frame run)
// to hold these sound commands, found by trying the calls on the key
// switch itself; none when no lines can.
std::optional<std::vector<std::string>> LinesToReach(std::int32_t close_sound,
                                                     std::int32_t open_sound);

// The session: `header` (comment lines, each without its '#') first. Empty
// when nothing was recorded.
std::string RecordedSession(const Recording& recording, const std::vector<std::string>& header);

// The expect line that checks everything `frame` shows: the handles, each
// element written, and the panel element left unwritten where the key
// writes none. Sound elements whose command is named in `unchecked` are
// left out.
std::string ExpectLine(const FrameResult& frame, const PluginSettings& settings,
                       bool skip_close_sound, bool skip_open_sound);

} // namespace dravenlox::standin
