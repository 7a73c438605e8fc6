// dravenlox-host: a stand-in for the simulator. It loads a module file as the
// simulator does, drives it through its exports from a session, and shows
// what the module makes of a settings file. This file only chooses what to
// do: each job has a file of its own.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "check_command.h"
#include "command_line.h"
#include "console.h"
#include "drops.h"
#include "files.h"
#include "interrupt.h"
#include "language.h"
#include "operand.h"
#include "paths.h"
#include "platform.h"
#include "run_command.h"

namespace {

using namespace dravenlox;
using namespace dravenlox::tool;
using workbench::Msg;

// "/?" asks for help, as it does of Windows programs.
std::vector<std::string> AsTheToolTakesThem(std::vector<std::string> args) {
    for (std::string& argument : args) {
        if (argument == "/?") {
            argument = "--help";
        }
    }
    return args;
}

int Main(const std::vector<std::string>& given) {
    const std::vector<std::string> args = AsTheToolTakesThem(given);
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    const std::string asked = AskedLanguage(rest);
    if (!ChooseLanguage(asked)) {
        Complain(With(
            Msg("there is no language '{language}' (known: {languages})", {{"language", asked}}),
            "languages", KnownLanguages()));
        return kError;
    }
    CLI::App app{Say(Msg("dravenlox-host {version}: a stand-in for the simulator, to try the "
                         "Dravenlox module and its settings file. With no arguments, checks the "
                         "Dravenlox.ini beside the module; a file dropped onto the program is "
                         "checked (a .session file is run).",
                         {{"version", DRAVENLOX_VERSION}})),
                 "dravenlox-host"};
    Options o;
    std::string language;
    const CLI::App* run = DescribeCommandLine(app, o, language);
    const std::vector<std::string> dropped = Dropped(args);
    int status = 0;
    if (dropped.empty() && !rest.empty() && !ParseCommandLine(app, rest, o, status)) {
        return status;
    }
    if (o.json) {
        KeepOutputUtf8();
    }
    o.module_named = !o.module.empty();
    o.module =
        o.module.empty() ? workbench::Utf8FromPath(OwnFolder() / kModuleFile) : Absolute(o.module);
    if (!o.module_named && InsideOpenedZip(OwnFolder()) &&
        workbench::FaultBeforeOpening(workbench::PathFromUtf8(o.module)) != FileFault::None) {
        // Run from inside the zip, Explorer copied the program alone.
        Complain(Msg("dravenlox-host runs from inside the zip, without the files beside it: "
                     "extract the whole zip first (right-click it, Extract All), then run it "
                     "from the folder extracted"));
        return kError;
    }
    if (!dropped.empty()) {
        return RunDropped(dropped, o);
    }
    return run->parsed() ? RunCommand(o) : CheckCommand(o);
}

} // namespace

int main(int argc, char** argv) {
    int status = kError;
    try {
        // What we print is UTF-8, paths included. The console's own code
        // page is left as it is: the author's window goes on after us.
        PrintToConsoleAsText();
        status = Main(Arguments(argc, argv));
    } catch (const std::exception& e) {
        std::cerr << "dravenlox-host: " << e.what() << '\n';
    }
    if (AloneInOwnWindow() && !Interrupted()) {
        std::cout << '\n' << Say(Msg("Press Enter to close.")) << std::flush;
        std::string line;
        std::getline(std::cin, line);
    }
    return ExitAfterInterrupt(status);
}
