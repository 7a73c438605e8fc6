// Driving sessions: one host call per line, as a vehicle author writes them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "messages.h"
#include "session_verbs.h"

namespace dravenlox::workbench {

struct Expectation {
    enum class Field { Brake, Power, Reverser, Panel, Sound };
    Field field = Field::Brake;
    std::int32_t index = 0; // element, for panel and sound
    bool unwritten = false; // "panel[252]=-": the element must not be written
    std::int32_t value = 0;
    std::string text; // as written, for messages
};

struct Command {
    Op op = Op::Frames;
    std::int32_t value = 0;
    std::vector<Expectation> expects;
    int line = 0;
    std::string text;
    std::string file; // Settings: as written, relative to the session's folder
};

// Parses one line; blank and comment lines give no command. A '#' starts a
// comment first on a line and after any call or check; a 'settings' line
// takes the rest of the line as the file name, '#' and all. False with a
// message when the line is not understood.
bool ParseLine(std::string_view line, std::vector<Command>& commands, Message& error);

// Where a session went wrong, and why.
struct SessionError {
    std::string file;
    int line = 0;
    Message what;
};
// "FILE:LINE: why", in `language`.
std::string Words(const SessionError& error, Language language);

// A session file's bytes as text (UTF-8), as Notepad may save them: UTF-8
// with or without its byte order mark, UTF-16 either way with its mark,
// and ANSI in the system's code page (on Windows; elsewhere bytes that are
// no UTF-8 stay as they are).
std::string TextOfSession(std::string_view bytes);

// Parses a whole session, stopping at the first error. A 'settings' line
// may come once, before any call.
bool ParseSession(std::string_view text, const std::string& file, std::vector<Command>& commands,
                  SessionError& error);

// A session's words without the blanks around them: spaces, tabs, and a
// CR left of a CR LF line end.
std::string_view TrimSpaces(std::string_view s);

// A key as a session names it: a key name (E, A1, ...) or a code 0..15.
bool ParseKey(std::string_view word, std::int32_t& code);

} // namespace dravenlox::workbench
