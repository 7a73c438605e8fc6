#include "run_command.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "files.h"
#include "interrupt.h"
#include "language.h"
#include "module_loader.h"
#include "operand.h"
#include "paths.h"
#include "platform.h"
#include "prompt.h"
#include "run_printer.h"
#include "run_words.h"
#include "scratch.h"
#include "session.h"
#include "settings/settings.h"

namespace dravenlox::tool {
namespace {

using namespace workbench;
namespace fs = std::filesystem;

// A session run or typed: its name in messages, its calls, and whether a
// person types them at a prompt.
struct Session {
    std::string file;
    bool typed = false;
    std::vector<Command> commands;
};

// The settings file a session names, relative to the session's folder.
void TakeSessionSettings(const Session& session, Options& o) {
    for (const Command& c : session.commands) {
        if (c.op == Op::Settings) {
            const fs::path named = PathFromUtf8(c.file);
            const fs::path folder =
                o.operand.empty() ? fs::path() : PathFromUtf8(o.operand).parent_path();
            o.settings = Utf8FromPath(named.is_absolute() ? named : folder / named);
            o.settings_line = c.line;
            return;
        }
    }
}

// Reads and parses the whole session before any call is made; a terminal
// gives no session to read: its lines are typed one by one.
bool ReadSession(Options& o, Session& session) {
    session.typed = o.operand.empty() && StdinIsTerminal();
    session.file = o.operand.empty() ? "<stdin>" : o.operand;
    if (session.typed) {
        return true;
    }
    std::string bytes;
    if (o.operand.empty()) {
        std::ostringstream s;
        s << std::cin.rdbuf();
        bytes = s.str();
    } else if (const ReadOutcome read = ReadWholeFile(PathFromUtf8(o.operand), bytes);
               !read.Read()) {
        Complain(With(Msg("cannot read session {file}: {reason}", {{"file", o.operand}}), "reason",
                      ReasonMessage(read)));
        return false;
    }
    SessionError error;
    if (!ParseSession(TextOfSession(bytes), session.file, session.commands, error)) {
        if (!o.operand.empty() && KindOfOperand(PathFromUtf8(o.operand)) == Operand::Settings) {
            // A settings file where a session was looked for: no session
            // word in it is the fault, but what was handed over.
            Complain(Msg("{file} is a settings file, not a session: see what the module makes of "
                         "it with dravenlox-host check {argument}, or run a session with it with "
                         "dravenlox-host run --settings {argument} SESSION",
                         {{"file", o.operand}, {"argument", AsArgument(o.operand)}}));
        } else {
            std::cerr << "dravenlox-host: " << Words(error, Spoken()) << '\n';
        }
        return false;
    }
    if (o.settings.empty()) {
        TakeSessionSettings(session, o);
    }
    return true;
}

// The module to load: the one named, or a copy of it in a scratch folder
// beside a copy of the settings file, named Dravenlox.ini. Empty after an
// error, told.
std::string ModuleToLoad(const Options& o, const Session& session, ScratchFolder& scratch) {
    // Said before a copy of it is made, which would fail in other words.
    if (auto problem = loader::ModuleFileProblem(o.module)) {
        Complain(*problem);
        return {};
    }
    if (o.settings.empty()) {
        return o.module;
    }
    // The author's file is read first, so that one they cannot read is told
    // as such, and not as a fault of the scratch folder.
    std::string bytes;
    if (const ReadOutcome read = ReadWholeFile(PathFromUtf8(o.settings), bytes); !read.Read()) {
        const Message unreadable =
            With(Msg("cannot read settings {file}: {reason}", {{"file", o.settings}}), "reason",
                 ReasonMessage(read));
        // A session's fault is told at its line.
        if (o.settings_line > 0) {
            std::cerr << "dravenlox-host: "
                      << Words(SessionError{session.file, o.settings_line, unreadable}, Spoken())
                      << '\n';
        } else {
            Complain(unreadable);
        }
        return {};
    }
    const fs::path module = PathFromUtf8(o.module);
    std::error_code ec;
    if (MakeScratchFolder(scratch, ec) &&
        fs::copy_file(module, scratch.path / module.filename(), ec)) {
        // The bytes as read: the module is run on exactly what was checked.
        std::ofstream out(scratch.path / kSettingsFileName, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            ec = std::make_error_code(std::errc::io_error);
        }
    }
    if (ec) {
        Complain(With(Msg("cannot set up {folder} for {module}: {reason}",
                          {{"folder", Utf8FromPath(scratch.path)}, {"module", o.module}}),
                      "reason", ReasonMessage(OutcomeOf(ec))));
        return {};
    }
    return Utf8FromPath(scratch.path / module.filename());
}

// Loads the module; false after an error, told by the module's name as the
// user gave it, not by the copy in the scratch folder.
bool LoadNamedModule(const std::string& module, const Options& o, loader::LoadedModule& loaded) {
    Message error;
    if (loader::LoadModule(module, loaded, error)) {
        return true;
    }
    for (auto& [name, value] : error.arguments) {
        if (std::string_view(name) == "path") {
            value = o.module;
        }
    }
    Complain(error);
    return false;
}

// Every call of the session in turn, until the end or a stop.
void RunAll(Runner& runner, RunPrinter& printer, const Session& session) {
    for (const Command& c : session.commands) {
        Step step{c};
        RunRecord record;
        while (!Interrupted() && Next(runner, step, record)) {
            Print(printer, record, std::cout, std::cerr);
        }
    }
}

} // namespace

int RunCommand(Options o) {
    Session session;
    if (!ReadSession(o, session)) {
        return kError;
    }
    if (!o.settings.empty()) {
        o.settings = Absolute(o.settings);
    }
    // From the scratch copy on, a stop ends the run as its end does; what
    // runs killed before left behind goes first.
    CatchInterrupts();
    SweepEndedRuns();
    ScratchFolder scratch;
    const std::string module = ModuleToLoad(o, session, scratch);
    loader::LoadedModule loaded;
    if (module.empty() || !LoadNamedModule(module, o, loaded)) {
        return kError;
    }
    Runner runner;
    runner.api = &loaded.api;
    runner.reference.settings_file = loaded.settings_file;
    runner.reference.module_file = loaded.file;
    runner.reference.settings_named_as = o.settings.empty() ? loaded.settings_file : o.settings;
    RunPrinter printer;
    printer.json = o.json;
    printer.file = session.file;
    if (session.typed) {
        RunTyped(runner, printer, o.module);
    } else {
        RunAll(runner, printer, session);
    }
    loader::UnloadModule(loaded);
    // The closing line; with --json standard output holds JSON alone.
    (o.json ? std::cerr : std::cout)
        << (o.name_session ? session.file + ": " : "") << Say(SummaryMessage(runner)) << '\n';
    return runner.failures > 0 ? kFailed : 0;
}

} // namespace dravenlox::tool
