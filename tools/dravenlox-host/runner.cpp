/*
 * Carries out session commands on the loaded module while keeping a reference key switch in step
 * with it. Each call goes to the module's API and, through Call, to Tell, whose words wait in
 * r.calls until the next frame. RunFrame calls Elapse with both arrays prefilled with the
 * unwritten marker, compares the result with the reference while the two still agree, attaches the
 * waiting words and prints the frame. Once an initialize starts the recording, calls and frames
 * commands become steps, and each frame is stored under the latest step.
 */
#include "runner.h"

#include <iomanip>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "files.h"
#include "settings/settings.h"

namespace dravenlox::standin {
namespace {

using Json = nlohmann::ordered_json;

// Indent of the lines that tell the calls, under the frame table.
constexpr const char* kCallIndent = "        > ";
constexpr const char* kNoticeIndent = "        ! ";

// Only written elements appear, keyed by their index as a string: panel[3]=7 becomes {"3":7}.
Json WrittenJson(const HostArray& elements) {
    Json written = Json::object();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (elements[i] != kUnwrittenMarker) {
            written[std::to_string(i)] = elements[i];
        }
    }
    return written;
}

// Gives "[0]=1 [5]=2" style text, or "-" when nothing was written. The stream position decides
// whether a separating space is needed.
std::string Written(const HostArray& elements) {
    std::ostringstream s;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (elements[i] != kUnwrittenMarker) {
            s << (s.tellp() > 0 ? " " : "") << '[' << i << "]=" << elements[i];
        }
    }
    return s.tellp() > 0 ? s.str() : "-";
}

void PrintHeader(Runner& r) {
    if (r.json || r.header_printed) {
        return;
    }
    *r.out << std::setw(6) << "frame" << std::setw(7) << "brake" << std::setw(7) << "power"
           << std::setw(10) << "reverser"
           << "  " << std::left << std::setw(16) << "panel"
           << "sound" << std::right << '\n';
    r.header_printed = true;
}

void PrintFrame(Runner& r) {
    const FrameResult& f = r.last;
    std::ostream& o = *r.out;
    if (r.json) {
        Json frame;
        frame["frame"] = f.number;
        // The "notice" key is present only on the frame where disagreement was first found.
        if (!f.notice.empty()) {
            frame["notice"] = f.notice;
        }
        frame["calls"] = f.calls;
        frame["brake"] = f.handles.Brake;
        frame["power"] = f.handles.Power;
        frame["reverser"] = f.handles.Reverser;
        frame["panel"] = WrittenJson(f.panel);
        frame["sound"] = WrittenJson(f.sound);
        // The replace handler turns invalid UTF-8 in the text, such as a module's own line, into
        // replacement characters instead of throwing.
        o << frame.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
        return;
    }
    PrintHeader(r);
    if (!f.notice.empty()) {
        o << kNoticeIndent << f.notice << '\n';
    }
    for (const std::string& call : f.calls) {
        o << kCallIndent << call << '\n';
    }
    // std::left applies to the panel column only; std::right is restored so later rows right-align
    // their numbers again.
    o << std::setw(6) << f.number << std::setw(7) << f.handles.Brake << std::setw(7)
      << f.handles.Power << std::setw(10) << f.handles.Reverser << "  " << std::left
      << std::setw(16) << Written(f.panel) << Written(f.sound) << std::right << '\n';
}

std::string Describe(std::int32_t value) {
    return value == kUnwrittenMarker ? std::string("not written") : std::to_string(value);
}

void CheckExpectations(Runner& r, const Command& c) {
    using F = Expectation::Field;
    for (const Expectation& e : c.expects) {
        std::int32_t actual = 0;
        switch (e.field) {
        case F::Brake:
            actual = r.last.handles.Brake;
            break;
        case F::Power:
            actual = r.last.handles.Power;
            break;
        case F::Reverser:
            actual = r.last.handles.Reverser;
            break;
        case F::Panel:
            actual = r.last.panel[static_cast<std::size_t>(e.index)];
            break;
        case F::Sound:
            actual = r.last.sound[static_cast<std::size_t>(e.index)];
            break;
        }
        // An "unwritten" expectation compares against the marker, so it holds only when the module
        // left that element alone.
        const std::int32_t expected = e.unwritten ? kUnwrittenMarker : e.value;
        // Every expectation is counted once, whether it holds or fails.
        ++r.expectations;
        if (actual != expected) {
            ++r.failures;
            *r.err << r.file << ':' << c.line << ": frame " << r.last.number << ": " << e.text
                   << " failed: expected " << Describe(expected) << ", got " << Describe(actual)
                   << '\n';
        }
    }
}

// A call that the module and the reference key both carry out.
void Call(Runner& r, const Command& c, const std::string& module_said = {}) {
    // Tell also advances the reference runtime. The step gets an empty frame list, which RunFrame
    // fills in.
    r.calls.push_back(Tell(r.reference, c, module_said));
    if (r.recording.started) {
        r.recording.steps.push_back({c.text, {}});
    }
}

void RunFrame(Runner& r) {
    const ModuleApi& api = *r.api;
    FrameResult& f = r.last;
    // Frames are numbered from 1 across the whole run.
    f.number = ++r.frames;
    f.notice.clear();
    f.panel.fill(kUnwrittenMarker);
    f.sound.fill(kUnwrittenMarker);
    // The same zero-initialized VehicleState is passed on every frame.
    const VehicleState state{};
    f.handles = api.Elapse(state, f.panel.data(), f.sound.data());
    // Once agreement is lost, SameFrame is no longer called, so the reference runtime stops
    // advancing.
    if (r.reference.agrees && !SameFrame(r.reference, f.handles, f.panel, f.sound)) {
        // The words told so far may not be true of this module: from here
        // on only what it did is shown, the calls before this frame too.
        r.reference.agrees = false;
        f.notice = "the loaded module behaves otherwise than this version of Dravenlox (" +
                   std::string(DRAVENLOX_VERSION) +
                   "): from this frame on, only what the module did is shown";
    }
    f.calls.clear();
    for (const ToldCall& call : r.calls) {
        // agrees was updated before this loop, so the calls that led into the first disagreeing
        // frame are also shown plain.
        f.calls.push_back(r.reference.agrees ? call.told : call.plain);
    }
    r.calls.clear();
    if (r.recording.started && !r.recording.steps.empty()) {
        r.recording.steps.back().frames.push_back(f);
    }
    PrintFrame(r);
}

} // namespace

void Execute(Runner& r, const Command& c) {
    const ModuleApi& api = *r.api;
    switch (c.op) {
    case Op::Settings:
        break; // taken by the caller before the module is loaded
    case Op::Vehicle:
        api.SetVehicleSpec(VehicleSpec{c.value, {}});
        r.vehicle = c.value;
        Call(r, c);
        break;
    case Op::Initialize: {
        // The sound commands live on through an initialize: a session that
        // replays this run must start from them.
        Recording& rec = r.recording;
        // The recording restarts on each initialize. The sound commands are taken from the
        // reference before Tell resets its runtime.
        rec = Recording{};
        rec.close_sound = r.reference.runtime.ClSoundCommand;
        rec.open_sound = r.reference.runtime.OpSoundCommand;
        rec.vehicle = r.vehicle;
        // Only the module's debug output during Initialize is captured, and its last line is
        // passed to Tell.
        DebugCapture capture;
        BeginDebugCapture(capture);
        api.Initialize();
        const std::vector<std::string> said = EndDebugCapture(capture);
        Call(r, c, said.empty() ? std::string() : said.back());
        // started is set only after Call, so the initialize line itself is never pushed as a step.
        rec.started = true;
        // The settings are copied after Tell's StartRun has read them again.
        rec.settings = r.reference.settings;
        break;
    }
    case Op::Power:
        api.SetPower(c.value);
        Call(r, c);
        break;
    case Op::Brake:
        api.SetBrake(c.value);
        Call(r, c);
        break;
    case Op::Reverser:
        api.SetReverser(c.value);
        Call(r, c);
        break;
    case Op::Key:
        api.KeyDown(c.value);
        Call(r, c);
        break;
    case Op::KeyUp:
        api.KeyUp();
        Call(r, c);
        break;
    case Op::Version:
        if (r.json) {
            *r.out << Json{{"version", api.GetPluginVersion()}}.dump() << '\n';
        } else {
            const std::int32_t version = api.GetPluginVersion();
            *r.out << "version " << version
                   << (version == kPluginVersion
                           ? " (the interface version the simulator accepts)"
                           : " (not " + std::to_string(kPluginVersion) +
                                 ", the interface version the simulator accepts)")
                   << '\n';
        }
        break;
    case Op::Frames:
        // The step is pushed before the frames run, so RunFrame stores each frame under it.
        if (r.recording.started) {
            r.recording.steps.push_back({c.text, {}});
        }
        // A count of zero or less runs no frame.
        for (std::int32_t i = 0; i < c.value; ++i) {
            RunFrame(r);
        }
        break;
    case Op::Expect:
        CheckExpectations(r, c);
        break;
    }
}

std::string Summary(const Runner& r) {
    // For one frame and one held expectation: "1 frame run, 1 expectation held". With twelve that
    // held: "all 12 expectations held".
    std::string line =
        std::to_string(r.frames) + (r.frames == 1 ? " frame run, " : " frames run, ");
    const std::string noun = r.expectations == 1 ? " expectation" : " expectations";
    if (r.expectations == 0) {
        return line + "no expectations";
    }
    if (r.failures > 0) {
        return line + std::to_string(r.failures) + " of " + std::to_string(r.expectations) + noun +
               " failed";
    }
    return line + (r.expectations == 1 ? "" : "all ") + std::to_string(r.expectations) + noun +
           " held";
}

} // namespace dravenlox::standin
