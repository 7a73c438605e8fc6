// Recording what is run since the last initialize as a session that
// replays it: each call's line, and after each frame an expect line that
// checks all it did, kept as session lines rather than frames. Frames alike
// with no call between them are kept as one 'frames N' and its expect line,
// so a long run with no key pressed costs one line, not one a frame. The
// session written from it starts, where this run began with sound commands
// a freshly loaded module does not hold (they live on through an
// initialize, and the first frame reports them), with a run that brings
// the module to them. Replayed against the module, it is a test of what was
// tried. Only the Lab records: the runner does so when asked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "keyswitch/keyswitch.h"
#include "runner.h"

namespace dravenlox::workbench {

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

// What has been recorded since the last initialize.
struct Recording {
    bool started = false;
    std::optional<std::int32_t> vehicle; // the last one reported before it
    // The sound commands the module held before the initialize (they live
    // on through it), and the settings it read there.
    std::int32_t close_sound = 0;
    std::int32_t open_sound = 0;
    PluginSettings settings;
    // Found at the first frame, whose expect line leaves out the sound
    // command these lines cannot bring a fresh module to.
    std::optional<ReachingLines> reach;
    // The session's lines after the initialize, each ending in a newline,
    // but for the frames last run ...
    std::string lines;
    // ... which are `repeats` frames alike, checked by `repeated`.
    std::string repeated;
    std::int32_t repeats = 0;
};

// Starts a recording afresh at an initialize: the vehicle reported before
// it, the sound commands held before it, the settings read in it.
void StartRecording(Recording& recording, std::optional<std::int32_t> vehicle,
                    std::int32_t close_sound, std::int32_t open_sound,
                    const PluginSettings& settings);
// A call, as its session line.
void RecordCall(Recording& recording, const std::string& line);
// A frame, by what the module made of it.
void RecordFrame(Recording& recording, const FrameRecord& frame);
// A record of a run: an initialize starts the recording afresh, another
// call and a frame are recorded; the rest are no part of a session.
void RecordRun(Recording& recording, const Runner& runner, const RunRecord& record);

// The session: `header` (comment lines, each without its '#') first. Empty
// when nothing was recorded.
std::string RecordedSession(const Recording& recording, const std::vector<std::string>& header);

// The expect line that checks everything a frame shows: the handles, each
// element written, and the panel element left unwritten where the key
// writes none. The sound element of a command to skip is left out.
std::string ExpectLine(const FrameRecord& frame, const PluginSettings& settings,
                       bool skip_close_sound, bool skip_open_sound);

} // namespace dravenlox::workbench
