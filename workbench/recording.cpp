#include "recording.h"

#include <deque>
#include <limits>
#include <set>
#include <tuple>
#include <utility>

#include "reference.h"

namespace dravenlox::workbench {
namespace {

struct Reached {
    std::vector<std::string> lines;
    ReferenceKey key;
};

// What a search remembers of a state: two states alike in these answer
// every later call alike.
using Seen = std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t>;
Seen SeenAs(const PluginRuntime& r) {
    return {r.KeyPosition, r.ClSoundCommand, r.OpSoundCommand, r.DriverReverser, r.DriverBrake};
}

Command Line(Op op, std::int32_t value) {
    Command c;
    c.op = op;
    c.value = value;
    c.text = SessionLine(op, value);
    return c;
}

// The calls that change the sound commands, and those that let the key
// turn: a frame, the reverser to neutral, the brake to emergency where the
// interlock asks for it, and the turn keys.
std::vector<Command> Moves(const PluginSettings& s, std::int32_t emergency) {
    std::vector<Command> moves = {Line(Op::Frames, 1), Line(Op::Reverser, 0),
                                  Line(Op::Key, s.TurnLeft)};
    if (s.TurnRight != s.TurnLeft) {
        moves.push_back(Line(Op::Key, s.TurnRight));
    }
    if (s.ECB) {
        moves.push_back(Line(Op::Brake, emergency));
    }
    return moves;
}

// The frames last run, alike, as session lines: 'frame' or 'frames N',
// and the expect line that checks each of them.
std::string FramesRun(const Recording& r) {
    if (r.repeats == 0) {
        return {};
    }
    return (r.repeats == 1 ? std::string("frame") : "frames " + std::to_string(r.repeats)) + "\n" +
           r.repeated + "\n";
}

void Apply(ReferenceKey& key, const Command& c) {
    if (c.op == Op::Frames) {
        Elapse(key.settings, key.runtime, nullptr, nullptr);
    } else {
        Carry(key, c);
    }
}

} // namespace

ReachingLines LinesToReach(const PluginSettings& settings, std::optional<std::int32_t> vehicle,
                           std::int32_t close_sound, std::int32_t open_sound) {
    Reached first;
    first.key.settings = settings;
    if (vehicle) {
        SetVehicleSpec(first.key.runtime, VehicleSpec{*vehicle, {}});
    }
    // The run's start: what Initialize leaves, but for the sound commands
    // of a module just loaded.
    ResetRuntime(first.key.runtime);
    const std::vector<Command> moves = Moves(settings, first.key.runtime.EmergencyBrake);
    // Breadth first, so the lines are the fewest. Each command takes three
    // values, and a turn each way and back, with frames between, reaches
    // every state of the two there is.
    constexpr std::size_t kMostLines = 8;
    std::optional<ReachingLines> close_only;
    std::optional<ReachingLines> open_only;
    std::set<Seen> seen{SeenAs(first.key.runtime)};
    std::deque<Reached> queue{std::move(first)};
    while (!queue.empty()) {
        Reached at = std::move(queue.front());
        queue.pop_front();
        const bool close = at.key.runtime.ClSoundCommand == close_sound;
        const bool open = at.key.runtime.OpSoundCommand == open_sound;
        if (close && open) {
            return {at.lines, true, true};
        }
        if (close && !close_only) {
            close_only = ReachingLines{at.lines, true, false};
        }
        if (open && !open_only) {
            open_only = ReachingLines{at.lines, false, true};
        }
        if (at.lines.size() == kMostLines) {
            continue;
        }
        for (const Command& move : moves) {
            Reached next = at;
            Apply(next.key, move);
            if (seen.insert(SeenAs(next.key.runtime)).second) {
                next.lines.push_back(move.text);
                queue.push_back(std::move(next));
            }
        }
    }
    // As near as calls can come; the first frame then leaves out the
    // command they cannot match.
    return close_only ? *close_only : open_only ? *open_only : ReachingLines{};
}

std::string ExpectLine(const FrameRecord& frame, const PluginSettings& s, bool skip_close_sound,
                       bool skip_open_sound) {
    const HandleOutput& handles = frame.handles;
    const Elements& panel = frame.panel;
    const Elements& sound = frame.sound;
    std::string line = "expect brake=" + std::to_string(handles.Brake) +
                       " power=" + std::to_string(handles.Power) +
                       " reverser=" + std::to_string(handles.Reverser);
    for (std::size_t i = 0; i < panel.values.size(); ++i) {
        if (panel.written[i]) {
            line += " panel[" + std::to_string(i) + "]=" + std::to_string(panel.values[i]);
        }
    }
    if (s.KeySwState >= 0 && s.KeySwState < kHostArrayLength &&
        !panel.written[static_cast<std::size_t>(s.KeySwState)]) {
        line += " panel[" + std::to_string(s.KeySwState) + "]=-";
    }
    for (std::size_t i = 0; i < sound.values.size(); ++i) {
        if (!sound.written[i]) {
            continue;
        }
        // The opening command wins an element both sounds share.
        const bool open = static_cast<std::int32_t>(i) == s.KeyOpSound;
        if (open ? skip_open_sound : skip_close_sound) {
            continue;
        }
        line += " sound[" + std::to_string(i) + "]=" + std::to_string(sound.values[i]);
    }
    return line;
}

void StartRecording(Recording& r, std::optional<std::int32_t> vehicle, std::int32_t close_sound,
                    std::int32_t open_sound, const PluginSettings& settings) {
    r = Recording{};
    r.started = true;
    r.vehicle = vehicle;
    r.close_sound = close_sound;
    r.open_sound = open_sound;
    r.settings = settings;
}

void RecordCall(Recording& r, const std::string& line) {
    if (!r.started) {
        return;
    }
    r.lines += FramesRun(r);
    r.repeats = 0;
    r.lines += line + "\n";
}

void RecordFrame(Recording& r, const FrameRecord& frame) {
    if (!r.started) {
        return;
    }
    const bool first = !r.reach;
    if (first) {
        r.reach = LinesToReach(r.settings, r.vehicle, r.close_sound, r.open_sound);
    }
    std::string expect =
        ExpectLine(frame, r.settings, first && !r.reach->close, first && !r.reach->open);
    // A frame like the ones before it adds to their count, up to what a
    // 'frames' line takes.
    if (r.repeats > 0 && r.repeats < std::numeric_limits<std::int32_t>::max() &&
        expect == r.repeated) {
        ++r.repeats;
        return;
    }
    r.lines += FramesRun(r);
    r.repeated = std::move(expect);
    r.repeats = 1;
}

void RecordRun(Recording& recording, const Runner& runner, const RunRecord& record) {
    if (record.kind == RecordKind::Frame) {
        RecordFrame(recording, *record.frame);
    } else if (record.kind == RecordKind::Call && record.call->command.op == Op::Initialize) {
        // The sound commands live on through an initialize: a session that
        // replays this run must start from them.
        StartRecording(recording, runner.vehicle, record.call->close_sound, record.call->open_sound,
                       runner.reference.settings);
    } else if (record.kind == RecordKind::Call) {
        RecordCall(recording, SessionLine(record.call->command.op, record.call->command.value));
    }
}

std::string RecordedSession(const Recording& r, const std::vector<std::string>& header) {
    if (!r.started) {
        return {};
    }
    std::string text;
    for (const std::string& comment : header) {
        text += "#" + (comment.empty() ? std::string() : " " + comment) + "\n";
    }
    // A run begins as the simulator begins one: the vehicle, Initialize.
    // The sound commands live on through an Initialize, so where the run
    // recorded began with others than a module just loaded holds, a run
    // before it brings the module to them.
    if (r.vehicle) {
        text += "vehicle " + std::to_string(*r.vehicle) + "\n";
    }
    const ReachingLines reach =
        r.reach ? *r.reach : LinesToReach(r.settings, r.vehicle, r.close_sound, r.open_sound);
    if (!reach.lines.empty()) {
        text += "initialize\n"
                "# Brings the module to the sound commands the recorded run started with.\n";
        for (const std::string& line : reach.lines) {
            text += line + "\n";
        }
    }
    text += "initialize\n";
    text += r.lines;
    text += FramesRun(r);
    return text;
}

} // namespace dravenlox::workbench
