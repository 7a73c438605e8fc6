/*
 * Turns a frame record into one ordered JSON object, and JSON into one line of text. FrameJson
 * gives each call made before the frame twice: as English words through CallMessage and as data
 * through CallJson. It then adds the handles and the panel and sound elements the frame wrote.
 * Both forms carry the reference key's outcome only while the frame's agrees flag holds. Once it
 * is false, a call shows just its name, its argument and, at initialize, the module's own line.
 * Because ordered_json keeps insertion order, the members always come out in the order they are
 * set.
 */
#include "run_json.h"

#include "key_names.h"
#include "run_words.h"

namespace dravenlox::workbench {
namespace {

using Json = nlohmann::ordered_json;

// Gives each outcome a fixed id for scripts to match on. The return after the switch covers a
// value outside the listed cases.
const char* OutcomeId(Outcome outcome) {
    switch (outcome) {
    case Outcome::Plain:
        return "plain";
    case Outcome::Emergency:
        return "emergency";
    case Outcome::Neutral:
        return "neutral";
    case Outcome::SettingsRead:
        return "settings-read";
    case Outcome::NoSettings:
        return "no-settings";
    case Outcome::ModuleSaid:
        return "module-said";
    case Outcome::Turned:
        return "turned";
    case Outcome::TurnedLeftThenRight:
        return "turned-left-then-right";
    case Outcome::HeldLeft:
        return "held-left";
    case Outcome::HeldRight:
        return "held-right";
    case Outcome::NoLeftPositions:
        return "no-left-positions";
    case Outcome::NoRightPositions:
        return "no-right-positions";
    case Outcome::RefusedReverser:
        return "refused-reverser";
    case Outcome::RefusedBrake:
        return "refused-brake";
    case Outcome::NotATurnKey:
        return "not-a-turn-key";
    case Outcome::NoEffect:
        return "no-effect";
    }
    return "plain";
}

// A call as data. Its outcome is the reference key's, and told only while
// the module does what the reference key does.
Json CallJson(const CallRecord& call, bool agrees) {
    const Command& c = call.command;
    // The scan keeps the first verb in kVerbs with this op, even if later ones share it. With no
    // match, the call name is empty and no argument is given.
    const Verb* verb = nullptr;
    for (const Verb& v : kVerbs) {
        if (v.op == c.op && verb == nullptr) {
            verb = &v;
        }
    }
    Json data = {{"call", verb != nullptr ? verb->name : ""}};
    // A key argument is shown by its name and a number as itself. Verbs of any other kind get no
    // argument member.
    if (verb != nullptr && verb->takes == Takes::Key) {
        data["argument"] = KeyName(c.value);
    } else if (verb != nullptr && verb->takes == Takes::Number) {
        data["argument"] = c.value;
    }
    // When the module disagrees, the outcome is null rather than left out, so every call object
    // has the same members up to here.
    data["outcome"] = agrees ? Json(OutcomeId(call.outcome)) : Json();
    // The module's line belongs to the module, not to the reference key, so it is kept even when
    // the reference key disagrees.
    if (c.op == Op::Initialize && !call.said.empty()) {
        data["said"] = call.said;
    }
    if (!agrees) {
        return data;
    }
    // Which numbers follow depends on the outcome. A turn gives from and to, a refusal at the
    // reverser gives the reverser, and a refusal at the brake gives both the brake and the
    // emergency position.
    switch (call.outcome) {
    case Outcome::Emergency:
        data["emergency"] = call.emergency;
        break;
    case Outcome::Turned:
    case Outcome::TurnedLeftThenRight:
    case Outcome::HeldLeft:
    case Outcome::HeldRight:
    case Outcome::NoLeftPositions:
    case Outcome::NoRightPositions:
        data["from"] = call.from;
        data["to"] = call.to;
        break;
    case Outcome::RefusedReverser:
        data["reverser"] = call.reverser;
        break;
    case Outcome::RefusedBrake:
        data["brake"] = call.brake;
        data["emergency"] = call.emergency;
        break;
    default:
        break;
    }
    return data;
}

// Keys are index strings because JSON object keys must be strings. Element 252 written with 1
// gives {"252":1}, and a frame that wrote nothing gives {}.
Json WrittenJson(const Elements& elements) {
    Json written = Json::object();
    for (std::size_t i = 0; i < elements.values.size(); ++i) {
        if (elements.written[i]) {
            written[std::to_string(i)] = elements.values[i];
        }
    }
    return written;
}

} // namespace

Json FrameJson(const FrameRecord& f) {
    Json frame;
    frame["frame"] = f.number;
    if (f.first_disagreement) {
        frame["notice"] = Words(NoticeMessage(), kEnglish);
    }
    Json calls = Json::array();
    Json data = Json::array();
    for (const CallRecord& call : f.calls) {
        calls.push_back(Words(CallMessage(call, f.agrees), kEnglish));
        data.push_back(CallJson(call, f.agrees));
    }
    frame["calls"] = calls;
    frame["callData"] = data;
    frame["brake"] = f.handles.Brake;
    frame["power"] = f.handles.Power;
    frame["reverser"] = f.handles.Reverser;
    frame["panel"] = WrittenJson(f.panel);
    frame["sound"] = WrittenJson(f.sound);
    return frame;
}

Json VersionJson(std::int32_t version) {
    return Json{{"version", version}};
}

std::string JsonLine(const Json& json) {
    // An indent of -1 gives a single line, and ensure_ascii false leaves non-ASCII text as it is.
    // With the replace handler, invalid UTF-8 becomes U+FFFD instead of throwing.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace dravenlox::workbench
