#include "runner.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "files.h"
#include "settings/settings.h"

namespace dravenlox::workbench {
namespace {

using Json = nlohmann::ordered_json;

// Indent of the lines that tell the calls, under the frame table.
constexpr const char* kCallIndent = "        > ";
constexpr const char* kNoticeIndent = "        ! ";

Json WrittenJson(const HostArray& elements) {
    Json written = Json::object();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (elements[i] != kUnwrittenMarker) {
            written[std::to_string(i)] = elements[i];
        }
    }
    return written;
}

std::string Written(const HostArray& elements) {
    std::ostringstream s;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (elements[i] != kUnwrittenMarker) {
            s << (s.tellp() > 0 ? " " : "") << '[' << i << "]=" << elements[i];
        }
    }
    return s.tellp() > 0 ? s.str() : "-";
}

// The frame table's columns: as wide as the numbers need, or as their
// headings in the language, if wider.
struct Columns {
    std::string frame, brake, power, reverser, panel, sound;
    std::size_t frame_width = 6, brake_width = 7, power_width = 7, reverser_width = 10,
                panel_width = 16;
};

Columns ColumnsIn(Language language) {
    Columns c;
    c.frame = Words(Msg("frame"), language);
    c.brake = Words(Msg("brake"), language);
    c.power = Words(Msg("power"), language);
    c.reverser = Words(Msg("reverser"), language);
    c.panel = Words(Msg("panel"), language);
    c.sound = Words(Msg("sound"), language);
    c.frame_width = std::max(c.frame_width, DisplayWidth(c.frame) + 1);
    c.brake_width = std::max(c.brake_width, DisplayWidth(c.brake) + 1);
    c.power_width = std::max(c.power_width, DisplayWidth(c.power) + 1);
    c.reverser_width = std::max(c.reverser_width, DisplayWidth(c.reverser) + 1);
    c.panel_width = std::max(c.panel_width, DisplayWidth(c.panel) + 1);
    return c;
}

void PrintHeader(Runner& r, const Columns& c) {
    if (r.json || r.header_printed) {
        return;
    }
    *r.out << PadLeft(c.frame, c.frame_width) << PadLeft(c.brake, c.brake_width)
           << PadLeft(c.power, c.power_width) << PadLeft(c.reverser, c.reverser_width) << "  "
           << PadRight(c.panel, c.panel_width) << c.sound << '\n';
    r.header_printed = true;
}

void PrintFrame(Runner& r) {
    const FrameResult& f = r.last;
    std::ostream& o = *r.out;
    if (r.json) {
        Json frame;
        frame["frame"] = f.number;
        if (f.notice) {
            frame["notice"] = Words(*f.notice, kEnglish);
        }
        Json calls = Json::array();
        for (const Message& call : f.calls) {
            calls.push_back(Words(call, kEnglish));
        }
        frame["calls"] = calls;
        frame["brake"] = f.handles.Brake;
        frame["power"] = f.handles.Power;
        frame["reverser"] = f.handles.Reverser;
        frame["panel"] = WrittenJson(f.panel);
        frame["sound"] = WrittenJson(f.sound);
        o << frame.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
        return;
    }
    const Columns c = ColumnsIn(r.language);
    PrintHeader(r, c);
    if (f.notice) {
        o << kNoticeIndent << Words(*f.notice, r.language) << '\n';
    }
    for (const Message& call : f.calls) {
        o << kCallIndent << Words(call, r.language) << '\n';
    }
    o << PadLeft(std::to_string(f.number), c.frame_width)
      << PadLeft(std::to_string(f.handles.Brake), c.brake_width)
      << PadLeft(std::to_string(f.handles.Power), c.power_width)
      << PadLeft(std::to_string(f.handles.Reverser), c.reverser_width) << "  "
      << PadRight(Written(f.panel), c.panel_width) << Written(f.sound) << '\n';
}

std::string Describe(std::int32_t value, Language language) {
    return value == kUnwrittenMarker ? Words(Msg("not written"), language) : std::to_string(value);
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
        const std::int32_t expected = e.unwritten ? kUnwrittenMarker : e.value;
        ++r.expectations;
        if (actual != expected) {
            ++r.failures;
            *r.err << Words(Msg("{file}:{line}: frame {frame}: {expectation} failed: expected "
                                "{expected}, got {actual}",
                                {{"file", r.file},
                                 {"line", std::to_string(c.line)},
                                 {"frame", std::to_string(r.last.number)},
                                 {"expectation", e.text},
                                 {"expected", Describe(expected, r.language)},
                                 {"actual", Describe(actual, r.language)}}),
                            r.language)
                   << '\n';
        }
    }
}

// A call that the module and the reference key both carry out.
void Call(Runner& r, const Command& c, const std::string& module_said = {}) {
    r.calls.push_back(Tell(r.reference, c, module_said));
    RecordCall(r.recording, c.text);
}

void RunFrame(Runner& r) {
    const ModuleApi& api = *r.api;
    FrameResult& f = r.last;
    f.number = ++r.frames;
    f.notice.reset();
    f.panel.fill(kUnwrittenMarker);
    f.sound.fill(kUnwrittenMarker);
    const VehicleState state{};
    f.handles = api.Elapse(state, f.panel.data(), f.sound.data());
    if (r.reference.agrees && !SameFrame(r.reference, f.handles, f.panel, f.sound)) {
        // The words told so far may not be true of this module: from here
        // on only what it did is shown, the calls before this frame too.
        r.reference.agrees = false;
        f.notice = Msg("the loaded module behaves otherwise than this version of Dravenlox "
                       "({version}): from this frame on, only what the module did is shown",
                       {{"version", DRAVENLOX_VERSION}});
    }
    f.calls.clear();
    for (const ToldCall& call : r.calls) {
        f.calls.push_back(r.reference.agrees ? call.told : call.plain);
    }
    r.calls.clear();
    RecordFrame(r.recording, f.handles, f.panel, f.sound);
    if (r.kept != nullptr) {
        r.kept->push_back({f.notice, f.calls});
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
        const std::int32_t close_sound = r.reference.runtime.ClSoundCommand;
        const std::int32_t open_sound = r.reference.runtime.OpSoundCommand;
        DebugCapture capture;
        BeginDebugCapture(capture);
        api.Initialize();
        const std::vector<std::string> said = EndDebugCapture(capture);
        r.calls.push_back(Tell(r.reference, c, said.empty() ? std::string() : said.back()));
        if (r.record) {
            StartRecording(r.recording, r.vehicle, close_sound, open_sound, r.reference.settings);
        }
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
            *r.out << Words(version == kPluginVersion
                                ? Msg("version {version} (the interface version the simulator "
                                      "accepts)",
                                      {{"version", std::to_string(version)}})
                                : Msg("version {version} (not {expected}, the interface version "
                                      "the simulator accepts)",
                                      {{"version", std::to_string(version)},
                                       {"expected", std::to_string(kPluginVersion)}}),
                            r.language)
                   << '\n';
        }
        break;
    case Op::Frames:
        // Recorded frame by frame: the frames of one line need not be alike.
        for (std::int32_t i = 0; i < c.value && (r.stopped == nullptr || !r.stopped()); ++i) {
            RunFrame(r);
        }
        break;
    case Op::Expect:
        CheckExpectations(r, c);
        break;
    }
}

std::string Summary(const Runner& r, Language language) {
    const std::string frames =
        r.frames == 0 ? Words(Msg("no frames run"), language)
        : r.frames == 1
            ? Words(Msg("1 frame run"), language)
            : Words(Msg("{count} frames run", {{"count", std::to_string(r.frames)}}), language);
    const std::string count = std::to_string(r.expectations);
    const Message expectations =
        r.expectations == 0   ? Msg("no expectations")
        : r.failures > 0      ? Msg("{failed} of {count} expectations failed",
                                    {{"failed", std::to_string(r.failures)}, {"count", count}})
        : r.expectations == 1 ? Msg("1 expectation held")
                              : Msg("all {count} expectations held", {{"count", count}});
    return Words(Msg("{frames}, {expectations}",
                     {{"frames", frames}, {"expectations", Words(expectations, language)}}),
                 language);
}

} // namespace dravenlox::workbench
