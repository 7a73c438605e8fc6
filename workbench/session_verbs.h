// The words of a session, the one list of them: each row a verb, what it
// takes, what it does and how the help tells it. The parser, its list of
// known verbs, the help (of run and at the prompt), the guide's list (held
// to the help by a test) and the lines a recording writes are made from it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "messages.h"

namespace dravenlox::workbench {

// What a line does.
enum class Op : std::uint8_t {
    Settings, // not a call: the settings file the session runs with
    Vehicle,
    Initialize,
    Power,
    Brake,
    Reverser,
    Key,
    KeyUp,
    Frames,
    Version,
    Expect,
};

// What a verb takes after it.
enum class Takes : std::uint8_t {
    Nothing,
    File,         // the rest of the line, '#' and all
    Number,       // a whole number
    Count,        // a whole number of at least 1
    Key,          // a key name or a code 0..15
    Expectations, // name=value, at least one
};

struct Verb {
    const char* name;
    Op op;
    Takes takes;
    // The value of a verb that takes nothing and stands for a count
    // ("frame" is one frame).
    std::int32_t value;
    // Whether a person may type it at the prompt, as well as write it in a
    // session file.
    bool typed;
    // How the help shows it, and what it says of it (lines after the first
    // are indented under it).
    const char* synopsis;
    const char* help;
};

inline constexpr Verb kVerbs[] = {
    {"settings", Op::Settings, Takes::File, 0, false, "settings FILE",
     MsgText("not a call: run with this settings file, named relative\nto the session file (once, "
             "before any call;\n--settings overrides it)")},
    {"vehicle", Op::Vehicle, Takes::Number, 0, true, "vehicle N",
     MsgText("the vehicle has N brake notches (emergency is N + 1)")},
    {"initialize", Op::Initialize, Takes::Nothing, 0, true, "initialize",
     MsgText("the start of a run: the settings file is read again")},
    {"power", Op::Power, Takes::Number, 0, true, "power N",
     MsgText("the driver moves the power handle")},
    {"brake", Op::Brake, Takes::Number, 0, true, "brake N",
     MsgText("the driver moves the brake handle")},
    {"reverser", Op::Reverser, Takes::Number, 0, true, "reverser N",
     MsgText("the driver moves the reverser (1 forward, 0 neutral,\n-1 back)")},
    {"key", Op::Key, Takes::Key, 0, true, "key K",
     MsgText("a key is pressed: a key name (E, A1, ...) or a code\n0 to 15")},
    {"keyup", Op::KeyUp, Takes::Key, 0, true, "keyup K", MsgText("a key is released")},
    {"frame", Op::Frames, Takes::Nothing, 1, true, "frame", MsgText("one frame")},
    {"frames", Op::Frames, Takes::Count, 0, true, "frames N", MsgText("N frames")},
    {"version", Op::Version, Takes::Nothing, 0, true, "version",
     MsgText("print the module's interface version")},
    {"expect", Op::Expect, Takes::Expectations, 0, true, "expect ...",
     MsgText("check the frame just run: brake=N power=N reverser=N\npanel[I]=N sound[I]=N, '-' "
             "for an element not written")},
};

// The verb of a name, or null.
const Verb* FindVerb(std::string_view name);

// The session line of a call that takes nothing, a number, a count or a
// key, as the verb table spells it: "frame", "frames 3", "key E".
std::string SessionLine(Op op, std::int32_t value);

// The verbs' names as a list of the language: "settings, vehicle, ...,
// expect"; "settings、vehicle、…、expect".
Message VerbNames();

// The list of session lines, one verb a line with its help under the
// synopsis, in `language`: every verb, or (at the prompt) those typed.
std::string SessionLinesHelp(Language language, bool typed);

} // namespace dravenlox::workbench
