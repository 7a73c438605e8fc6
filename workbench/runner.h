// Carries out session commands through a loaded module, beside the
// reference key, and gives what happened as records: each call and what it
// did, each frame, each expectation checked, the module's version. The
// tool's text and JSON and the Lab's page each put the records into words
// of their own (run_words.h, run_json.h); the runner holds no stream.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "module_api.h"
#include "reference.h"
#include "session.h"

namespace dravenlox::workbench {

struct FrameRecord {
    std::int64_t number = 0; // from 1
    HandleOutput handles{};
    Elements panel;
    Elements sound;
    // Whether the reference key did what the module did up to this frame,
    // and whether this is the first frame where it did not: what it tells
    // of the calls is true only while it agrees.
    bool agrees = true;
    bool first_disagreement = false;
    std::vector<CallRecord> calls; // made since the frame before
};

struct ExpectationRecord {
    const Command* command = nullptr;      // the expect line
    const Expectation* expected = nullptr; // one name=value of it
    std::int64_t frame = 0;
    bool held = false;
    std::int32_t actual = 0;
    bool actual_written = true; // for an element: whether the frame wrote it
};

enum class RecordKind : std::uint8_t { Call, Frame, Expectation, Version };

// One record; what it points to lives in the runner or the step until the
// next record is asked for.
struct RunRecord {
    RecordKind kind = RecordKind::Call;
    const CallRecord* call = nullptr;
    const FrameRecord* frame = nullptr;
    ExpectationRecord expectation;
    std::int32_t version = 0;
};

struct Runner {
    const ModuleApi* api = nullptr;
    ReferenceKey reference;
    // What elements hold before a frame: the module overwrites those it
    // writes. Chosen afresh at each initialize from the settings read.
    std::int32_t mark = kLowestValue;
    std::optional<std::int32_t> vehicle; // the last one reported
    std::int64_t frames = 0;
    std::int64_t expectations = 0; // checked, one per name=value
    std::int64_t failures = 0;
    std::vector<CallRecord> calls; // made since the last frame
    FrameRecord last;
};

// One command being carried out, a record at a time: a 'frames' line of
// any length keeps one frame, and may be left between two of them.
struct Step {
    Command command;
    std::int64_t done = 0;
};

// The next record of the step, into `record`; false when the step is done.
bool Next(Runner& runner, Step& step, RunRecord& record);

} // namespace dravenlox::workbench
