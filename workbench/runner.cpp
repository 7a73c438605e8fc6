/*
 * Carries out a session's commands on a loaded module, one record at a time, and gives the
 * reference key the same calls. Next dispatches on the step's command. Module calls go through
 * Call, which calls the module and then Carry, and collects the records in r.calls. Frames go
 * through Frame, which fills both arrays with r.mark, calls Elapse and treats every element that
 * changed as written. It then compares the frame with the reference key until they first differ.
 * Expectations go through Check against r.last. r.calls moves into r.last at each frame, and
 * r.mark is chosen again at each initialize.
 */
#include "runner.h"

#include <string>

#include "debug_capture.h"

namespace dravenlox::workbench {
namespace {

// Carries out a call that is no frame on the module, and on the reference
// key; kept for the frame after it.
const CallRecord& Call(Runner& r, const Command& c) {
    // r.api must be set before the first call reaches the module.
    const ModuleApi& api = *r.api;
    std::string said;
    switch (c.op) {
    case Op::Vehicle:
        api.SetVehicleSpec(VehicleSpec{c.value, {}});
        r.vehicle = c.value;
        break;
    case Op::Initialize: {
        // The capture wraps Initialize to collect the lines the module sends. Only the last one is
        // kept as what it said; with no lines, said stays empty.
        DebugCapture capture;
        BeginDebugCapture(capture);
        api.Initialize();
        const std::vector<std::string> lines = EndDebugCapture(capture);
        if (!lines.empty()) {
            said = lines.back();
        }
        break;
    }
    case Op::Power:
        api.SetPower(c.value);
        break;
    case Op::Brake:
        api.SetBrake(c.value);
        break;
    case Op::Reverser:
        api.SetReverser(c.value);
        break;
    case Op::Key:
        api.KeyDown(c.value);
        break;
    case Op::KeyUp:
        api.KeyUp();
        break;
    // These verbs are no module calls, and Next never sends them here.
    case Op::Settings:
    case Op::Frames:
    case Op::Version:
    case Op::Expect:
        break;
    }
    // Carry runs after the module, so the module's line can be passed to it. The reference
    // returned points into r.calls and holds only until the next push or frame.
    r.calls.push_back(Carry(r.reference, c, said));
    if (c.op == Op::Initialize) {
        // The mark is chosen after Carry so that it follows the settings that this initialize left
        // in the reference key.
        r.mark = UnwrittenMark(r.reference.settings);
    }
    return r.calls.back();
}

void Fill(Elements& elements, std::int32_t mark) {
    elements.values.fill(mark);
    elements.written.reset();
}

// Any element that differs from the mark counts as written. So a module writing the mark value
// itself is taken as having left the element alone. UnwrittenMark picks a value the key switch
// never writes.
void MarkWritten(Elements& elements, std::int32_t mark) {
    for (std::size_t i = 0; i < elements.values.size(); ++i) {
        elements.written[i] = elements.values[i] != mark;
    }
}

const FrameRecord& Frame(Runner& r) {
    // r.last is reused for every frame, so the record returned is valid only until the next frame
    // runs.
    FrameRecord& f = r.last;
    f.number = ++r.frames;
    Fill(f.panel, r.mark);
    Fill(f.sound, r.mark);
    const VehicleState state{};
    f.handles = r.api->Elapse(state, f.panel.values.data(), f.sound.values.data());
    MarkWritten(f.panel, r.mark);
    MarkWritten(f.sound, r.mark);
    f.first_disagreement = false;
    // After the first disagreement, SameFrame is no longer run. So first_disagreement is true for
    // at most one frame of a runner.
    if (r.reference.agrees && !SameFrame(r.reference, r.mark, f.handles, f.panel, f.sound)) {
        // What was told so far may not be true of this module: from here
        // on only what it did is shown, the calls before this frame too.
        r.reference.agrees = false;
        f.first_disagreement = true;
    }
    f.agrees = r.reference.agrees;
    // The calls made since the frame before are this frame's; the vector
    // given back keeps its room for the next.
    f.calls.swap(r.calls);
    r.calls.clear();
    return f;
}

ExpectationRecord Check(Runner& r, const Command& c, const Expectation& e) {
    using F = Expectation::Field;
    ExpectationRecord x;
    x.command = &c;
    x.expected = &e;
    x.frame = r.last.number;
    // A handle keeps actual_written at its default of true, so only its value is compared.
    const Elements* elements = nullptr;
    switch (e.field) {
    case F::Brake:
        x.actual = r.last.handles.Brake;
        break;
    case F::Power:
        x.actual = r.last.handles.Power;
        break;
    case F::Reverser:
        x.actual = r.last.handles.Reverser;
        break;
    case F::Panel:
        elements = &r.last.panel;
        break;
    case F::Sound:
        elements = &r.last.sound;
        break;
    }
    if (elements != nullptr) {
        // The parser allows only indices from 0 to kHostArrayLength-1.
        const auto i = static_cast<std::size_t>(e.index);
        x.actual = elements->values[i];
        x.actual_written = elements->written[i];
    }
    // An expectation of "-" holds when the element was not written. Otherwise the element must be
    // written and equal: "panel[3]=5" against an unwritten element fails.
    x.held = e.unwritten ? !x.actual_written : (x.actual_written && x.actual == e.value);
    ++r.expectations;
    if (!x.held) {
        ++r.failures;
    }
    return x;
}

} // namespace

bool Next(Runner& r, Step& s, RunRecord& record) {
    const Command& c = s.command;
    switch (c.op) {
    case Op::Settings:
        return false; // taken by the caller before the module is loaded
    case Op::Frames:
        // A frames line gives one frame per call. With frames 3, Next gives three frame records
        // and then false.
        if (s.done >= c.value) {
            return false;
        }
        ++s.done;
        record = RunRecord{};
        record.kind = RecordKind::Frame;
        record.frame = &Frame(r);
        return true;
    case Op::Expect:
        // An expect line gives one record per name=value, in order, with done as the index.
        if (s.done >= static_cast<std::int64_t>(c.expects.size())) {
            return false;
        }
        record = RunRecord{};
        record.kind = RecordKind::Expectation;
        record.expectation = Check(r, c, c.expects[static_cast<std::size_t>(s.done++)]);
        return true;
    case Op::Version:
        if (s.done++ > 0) {
            return false;
        }
        record = RunRecord{};
        record.kind = RecordKind::Version;
        record.version = r.api->GetPluginVersion();
        return true;
    case Op::Vehicle:
    case Op::Initialize:
    case Op::Power:
    case Op::Brake:
    case Op::Reverser:
    case Op::Key:
    case Op::KeyUp:
        // The first call on the step gives the record; the post-increment makes every later call
        // return false.
        if (s.done++ > 0) {
            return false;
        }
        record = RunRecord{};
        record.kind = RecordKind::Call;
        record.call = &Call(r, c);
        return true;
    }
    return false;
}

} // namespace dravenlox::workbench
