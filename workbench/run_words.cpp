/*
 * Builds the Messages that tell a run's records: calls, the notice, expectations, the version and
 * the summary. Msg takes named text arguments. With fills a placeholder with another Message, such
 * as a position name or "not written", so that part is put into the chosen language along with the
 * rest. CallMessage picks between the session's own line and the reference key's account,
 * depending on whether that account is told. The expectation and summary messages read the records
 * and counts that the runner keeps.
 */
#include "run_words.h"

#include <sstream>

#include "key_names.h"

namespace dravenlox::workbench {
namespace {

using Arguments = std::initializer_list<std::pair<const char*, std::string>>;

// The words of a key press.
Message KeyMessage(const CallRecord& call) {
    // Both position names are built up front, even for outcomes that use neither. Outcomes that
    // tell one position put it in from.
    const std::string name = KeyName(call.command.value);
    const Arguments key = {{"key", name}};
    const Message from = PositionName(call.from);
    const Message to = PositionName(call.to);
    switch (call.outcome) {
    case Outcome::NotATurnKey:
        return Msg("key {key}: not a turn key", key);
    case Outcome::RefusedReverser:
        return Msg("key {key}: refused, reverser not in neutral ({reverser})",
                   {{"key", name}, {"reverser", std::to_string(call.reverser)}});
    case Outcome::RefusedBrake:
        return Msg("key {key}: refused, brake {brake} is not emergency ({emergency}) and the "
                   "interlock is on",
                   {{"key", name},
                    {"brake", std::to_string(call.brake)},
                    {"emergency", std::to_string(call.emergency)}});
    // The nested With calls fill {from} and then {to} with position Messages, so the names stay
    // translatable instead of becoming fixed text.
    case Outcome::TurnedLeftThenRight:
        return With(
            With(Msg("key {key}: turned left, then right: {from} -> {to}", key), "from", from),
            "to", to);
    case Outcome::HeldLeft:
        return With(Msg("key {key}: held at {position}, the last left position", key), "position",
                    from);
    case Outcome::HeldRight:
        return With(Msg("key {key}: held at {position}, the last right position", key), "position",
                    from);
    case Outcome::NoLeftPositions:
        return With(Msg("key {key}: held at {position}: there are no left positions", key),
                    "position", from);
    case Outcome::NoRightPositions:
        return With(Msg("key {key}: held at {position}: there are no right positions", key),
                    "position", from);
    default:
        break;
    }
    // Turned, and any key outcome not listed above, ends here as a plain turn from one position to
    // another.
    return With(With(Msg("key {key}: turned {from} -> {to}", key), "from", from), "to", to);
}

// The words of a start of a run: what the stand-in knows of it. What the
// module itself said is its own line, apart (ModuleLine).
Message InitializeMessage(const CallRecord& call) {
    const Arguments reset = {{"reverser", std::to_string(kResetReverser)},
                             {"brake", std::to_string(kResetBrake)}};
    switch (call.outcome) {
    case Outcome::SettingsRead:
        return Msg("initialize: settings read; key off, reverser {reverser} and brake {brake} "
                   "until reported",
                   reset);
    case Outcome::NoSettings:
        return Msg("initialize: no settings file, defaults; key off, reverser {reverser} and "
                   "brake {brake} until reported",
                   reset);
    // ModuleSaid, and any other initialize outcome, gets the line that names no settings file.
    default:
        break;
    }
    return Msg("initialize: key off, reverser {reverser} and brake {brake} until reported", reset);
}

// A call as the session names it, but that neutral is the simulator's own
// meaning of 0.
Message PlainMessage(const CallRecord& call) {
    // Only a reverser of 0 gets the word neutral. Every other call is the session line itself,
    // passed through Verbatim and so left untranslated.
    const Command& c = call.command;
    if (c.op == Op::Reverser && c.value == 0) {
        return Msg("reverser {reverser} (neutral)", {{"reverser", std::to_string(c.value)}});
    }
    return Verbatim(SessionLine(c.op, c.value));
}

} // namespace

// When told is false, the reference key's outcome may not be true of this module, so every call is
// given plainly. Even when told, power and reverser calls fall through to the plain line, since
// their outcome adds nothing.
Message CallMessage(const CallRecord& call, bool told) {
    if (!told) {
        return PlainMessage(call);
    }
    const Command& c = call.command;
    const std::string value = std::to_string(c.value);
    switch (c.op) {
    case Op::Vehicle:
        return Msg("vehicle {notches}: emergency brake is {emergency}",
                   {{"notches", value}, {"emergency", std::to_string(call.emergency)}});
    case Op::Initialize:
        return InitializeMessage(call);
    case Op::Brake:
        // A brake call says "emergency" only when the reference key found it to be the emergency
        // position. Any other brake value is told plainly.
        return call.outcome == Outcome::Emergency
                   ? Msg("brake {brake} (emergency)", {{"brake", value}})
                   : PlainMessage(call);
    case Op::Key:
        return KeyMessage(call);
    case Op::KeyUp:
        // A keyup is always told as having no effect, whatever its outcome.
        return Msg("keyup {key}: no effect (a turn is on the press)", {{"key", KeyName(c.value)}});
    default:
        break;
    }
    return PlainMessage(call);
}

// An empty line means the module sent none. A line that was sent is returned as it is, not through
// Msg, so it is never translated.
std::optional<std::string> ModuleLine(const CallRecord& call) {
    if (call.said.empty()) {
        return std::nullopt;
    }
    return call.said;
}

Message NoticeMessage() {
    return Msg("the loaded module behaves otherwise than this version of Dravenlox ({version}): "
               "from this frame on, only what the module did is shown",
               {{"version", DRAVENLOX_VERSION}});
}

// Both x.expected and x.command are dereferenced, so both must be set; Check sets them on every
// record. For example, "panel[3]=-" against an element written with 5 reads "expected not written,
// got 5".
Message FailureMessage(const ExpectationRecord& x, const std::string& file) {
    const Expectation& e = *x.expected;
    const Message expected = e.unwritten ? Msg("not written") : Verbatim(std::to_string(e.value));
    const Message actual =
        x.actual_written ? Verbatim(std::to_string(x.actual)) : Msg("not written");
    return With(With(Msg("{file}:{line}: frame {frame}: {expectation} failed: expected "
                         "{expected}, got {actual}",
                         {{"file", file},
                          {"line", std::to_string(x.command->line)},
                          {"frame", std::to_string(x.frame)},
                          {"expectation", e.text}}),
                     "expected", expected),
                "actual", actual);
}

Message ExpectationMessage(const ExpectationRecord& x, const std::string& file) {
    if (!x.held) {
        return FailureMessage(x, file);
    }
    return Msg("{file}:{line}: frame {frame}: {expectation} held",
               {{"file", file},
                {"line", std::to_string(x.command->line)},
                {"frame", std::to_string(x.frame)},
                {"expectation", x.expected->text}});
}

Message VersionMessage(std::int32_t version) {
    // Only a version equal to kPluginVersion is called the accepted one; any other version names
    // the one expected.
    if (version == kPluginVersion) {
        return Msg("version {version} (the interface version the simulator accepts)",
                   {{"version", std::to_string(version)}});
    }
    return Msg(
        "version {version} (not {expected}, the interface version the simulator accepts)",
        {{"version", std::to_string(version)}, {"expected", std::to_string(kPluginVersion)}});
}

Message SummaryMessage(const Runner& r) {
    // Counts of 0 and 1 get their own wording, so the text never reads "1 frames".
    const Message frames = r.frames == 0 ? Msg("no frames run")
                           : r.frames == 1
                               ? Msg("1 frame run")
                               : Msg("{count} frames run", {{"count", std::to_string(r.frames)}});
    const std::string count = std::to_string(r.expectations);
    // Failures are checked before the single-expectation case. So one failed check out of one
    // reads "1 of 1 expectations failed", and "1 expectation held" appears only when nothing
    // failed.
    const Message expectations =
        r.expectations == 0   ? Msg("no expectations")
        : r.failures > 0      ? Msg("{failed} of {count} expectations failed",
                                    {{"failed", std::to_string(r.failures)}, {"count", count}})
        : r.expectations == 1 ? Msg("1 expectation held")
                              : Msg("all {count} expectations held", {{"count", count}});
    return With(With(Msg("{frames}, {expectations}"), "frames", frames), "expectations",
                expectations);
}

std::string WrittenElements(const Elements& elements) {
    std::ostringstream s;
    for (std::size_t i = 0; i < elements.values.size(); ++i) {
        if (elements.written[i]) {
            // tellp tells whether anything has been written yet, so a space goes only between
            // entries. With no entries, the result is "-".
            s << (s.tellp() > 0 ? " " : "") << '[' << i << "]=" << elements.values[i];
        }
    }
    return s.tellp() > 0 ? s.str() : "-";
}

} // namespace dravenlox::workbench
