#include "recording.h"

#include <deque>
#include <utility>

#include "reference.h"

namespace dravenlox::standin {
namespace {

struct Reached {
    std::vector<std::string> lines;
    ReferenceKey key;
};

// The calls a fresh module answers with a change of its sound commands: a
// frame, and a press of its turn key (every setting is zero, so both turn
// keys are the key of code 0, and the key cannot leave off).
std::vector<Command> Moves() {
    Command frame;
    frame.op = Op::Frames;
    frame.value = 1;
    frame.text = "frame";
    Command key;
    key.op = Op::Key;
    key.value = PluginSettings{}.TurnLeft;
    key.text = "key " + KeyName(key.value);
    return {frame, key};
}

void Apply(ReferenceKey& key, const Command& c) {
    if (c.op == Op::Frames) {
        Elapse(key.settings, key.runtime, nullptr, nullptr);
    } else {
        Tell(key, c, {});
    }
}

} // namespace

std::optional<std::vector<std::string>> LinesToReach(std::int32_t close_sound,
                                                     std::int32_t open_sound) {
    // Breadth first, so the lines are the fewest; the commands take three
    // values each, so a few steps reach every state there is.
    constexpr std::size_t kMostLines = 4;
    std::deque<Reached> queue{Reached{}};
    const std::vector<Command> moves = Moves();
    while (!queue.empty()) {
        Reached at = std::move(queue.front());
        queue.pop_front();
        if (at.key.runtime.ClSoundCommand == close_sound &&
            at.key.runtime.OpSoundCommand == open_sound) {
            return at.lines;
        }
        if (at.lines.size() == kMostLines) {
            continue;
        }
        for (const Command& move : moves) {
            Reached next = at;
            Apply(next.key, move);
            next.lines.push_back(move.text);
            queue.push_back(std::move(next));
        }
    }
    return std::nullopt;
}

std::string ExpectLine(const FrameResult& f, const PluginSettings& s, bool skip_close_sound,
                       bool skip_open_sound) {
    std::string line = "expect brake=" + std::to_string(f.handles.Brake) +
                       " power=" + std::to_string(f.handles.Power) +
                       " reverser=" + std::to_string(f.handles.Reverser);
    for (std::size_t i = 0; i < f.panel.size(); ++i) {
        if (f.panel[i] != kUnwrittenMarker) {
            line += " panel[" + std::to_string(i) + "]=" + std::to_string(f.panel[i]);
        }
    }
    if (s.KeySwState >= 0 && s.KeySwState < kHostArrayLength &&
        f.panel[static_cast<std::size_t>(s.KeySwState)] == kUnwrittenMarker) {
        line += " panel[" + std::to_string(s.KeySwState) + "]=-";
    }
    for (std::size_t i = 0; i < f.sound.size(); ++i) {
        if (f.sound[i] == kUnwrittenMarker) {
            continue;
        }
        // The opening command wins an element both sounds share.
        const bool open = static_cast<std::int32_t>(i) == s.KeyOpSound;
        if (open ? skip_open_sound : skip_close_sound) {
            continue;
        }
        line += " sound[" + std::to_string(i) + "]=" + std::to_string(f.sound[i]);
    }
    return line;
}

std::string RecordedSession(const Recording& r, const std::vector<std::string>& header) {
    if (!r.started) {
        return {};
    }
    std::string text;
    for (const std::string& comment : header) {
        text += "#" + (comment.empty() ? std::string() : " " + comment) + "\n";
    }
    // A fresh module is brought to the sound commands this one held. Where
    // no lines can, to as many of them as can be; the first frame then
    // leaves out the command it cannot match.
    bool check_close = true;
    bool check_open = true;
    auto prefix = LinesToReach(r.close_sound, r.open_sound);
    for (std::int32_t other = 0; !prefix && other <= kSoundIdle; ++other) {
        if ((prefix = LinesToReach(r.close_sound, other))) {
            check_open = false;
        } else if ((prefix = LinesToReach(other, r.open_sound))) {
            check_close = false;
        }
    }
    if (!prefix) {
        prefix = std::vector<std::string>{};
        check_close = r.close_sound == 0;
        check_open = r.open_sound == 0;
    }
    if (!prefix->empty()) {
        text += "# Brings a freshly loaded module to the sound commands the run started with.\n";
        for (const std::string& line : *prefix) {
            text += line + "\n";
        }
    }
    if (r.vehicle) {
        text += "vehicle " + std::to_string(*r.vehicle) + "\n";
    }
    text += "initialize\n";
    bool first = true;
    for (const Recording::Step& step : r.steps) {
        text += step.line + "\n";
        for (const FrameResult& frame : step.frames) {
            text +=
                ExpectLine(frame, r.settings, first && !check_close, first && !check_open) + "\n";
            first = false;
        }
    }
    return text;
}

} // namespace dravenlox::standin
