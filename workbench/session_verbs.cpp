/*
 * Every lookup scans kVerbs in row order, so for one op the earlier row decides how a recorded
 * call is spelled.
 */
#include "session_verbs.h"

#include "key_names.h"

namespace dravenlox::workbench {

const Verb* FindVerb(std::string_view name) {
    for (const Verb& verb : kVerbs) {
        if (name == verb.name) {
            return &verb;
        }
    }
    return nullptr;
}

std::string SessionLine(Op op, std::int32_t value) {
    // A verb that stands for its value ("frame") before the one that takes
    // it ("frames 3"): the table lists them so.
    for (const Verb& verb : kVerbs) {
        if (verb.op != op) {
            continue;
        }
        switch (verb.takes) {
        case Takes::Nothing:
            // Frames with 1 matches the "frame" row first; with 3 it fails here and the later
            // "frames" row gives "frames 3".
            if (verb.value == value) {
                return verb.name;
            }
            break;
        case Takes::Number:
        case Takes::Count:
            return std::string(verb.name) + " " + std::to_string(value);
        case Takes::Key:
            return std::string(verb.name) + " " + KeyName(value);
        case Takes::File:
        case Takes::Expectations:
            break;
        }
    }
    // Settings and Expect rows, and a takes-nothing op whose value no row holds, give an empty
    // line.
    return {};
}

Message VerbNames() {
    std::vector<Message> names;
    for (const Verb& verb : kVerbs) {
        names.push_back(Verbatim(verb.name));
    }
    return ListOf(std::move(names));
}

std::string SessionLinesHelp(Language language, bool typed) {
    // The synopses in a column of their own, the help beside them.
    constexpr std::size_t kColumn = 18;
    std::string lines;
    for (const Verb& verb : kVerbs) {
        if (typed && !verb.typed) {
            continue;
        }
        const std::string help = Words(verb.help, language);
        lines += "  " + PadRight(verb.synopsis, kColumn);
        for (std::size_t at = 0; at < help.size();) {
            // find gives npos on the last line, so min ends that line at the text's end even
            // without a trailing newline.
            const std::size_t end = std::min(help.find('\n', at), help.size());
            if (at > 0) {
                // Continuation lines get the two leading spaces plus the synopsis column, so they
                // sit under the help's first line.
                lines += std::string(2 + kColumn, ' ');
            }
            lines += help.substr(at, end - at) + "\n";
            at = end + 1;
        }
    }
    return lines;
}

} // namespace dravenlox::workbench
