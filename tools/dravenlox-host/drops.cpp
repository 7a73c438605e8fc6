/*
 * Decides whether the arguments are paths dropped onto the program and handles each one. Dropped
 * accepts the arguments only when every one after the program's name is a path that exists.
 * RunDropped then takes each path in turn, with its own copy of the options and a heading when
 * there are several. DroppedOne sends the path by its kind to CheckCommand or RunCommand, and
 * RunDropped keeps the highest status of them all.
 */
#include "drops.h"

#include <algorithm>
#include <iostream>

#include "check_command.h"
#include "files.h"
#include "language.h"
#include "operand.h"
#include "paths.h"
#include "platform.h"
#include "run_command.h"
#include "settings/settings.h"

namespace dravenlox::tool {
namespace {

using namespace workbench;
namespace fs = std::filesystem;

// `o` is taken by value, so setting the operand here does not reach the next drop.
int DroppedOne(const std::string& dropped, Options o) {
    const fs::path path = PathFromUtf8(dropped);
    o.operand = dropped;
    switch (KindOfOperand(path)) {
    case Operand::Folder:
        // A folder is checked only when it holds the settings file, so an empty folder gets advice
        // to drop, not check's report of a file that is missing.
        if (FaultBeforeOpening(path / kSettingsFileName) == FileFault::Missing) {
            Complain(Msg("{folder} holds no {file}: drop the {file} of your vehicle, or the "
                         "folder that holds it",
                         {{"folder", Absolute(dropped)}, {"file", kSettingsFileName}}));
            return kError;
        }
        return CheckCommand(o);
    case Operand::Module:
    case Operand::Settings:
        return CheckCommand(o);
    case Operand::Session:
        return RunCommand(o);
    case Operand::SettingsTxt: {
        // Explorer hides the .txt: the file looks right and is never read.
        const int status = CheckCommand(o);
        std::cout << Say(Msg("This file is named {name}: the module reads only a file named "
                             "exactly {settings}. Rename it (Explorer may hide the .txt at its "
                             "end).",
                             {{"name", Utf8FromPath(path.filename())},
                              {"settings", kSettingsFileName}}))
                  << '\n';
        // The status is never below kFailed, even after a clean check, because the module will
        // never read this file under its present name.
        return std::max(status, kFailed);
    }
    case Operand::Other:
        break;
    }
    Complain(Msg(
        "{file} is no settings file: drop a {settings}, the folder of your vehicle, "
        "the {module} beside its settings, or a .session file",
        {{"file", Absolute(dropped)}, {"settings", kSettingsFileName}, {"module", kModuleFile}}));
    return kError;
}

} // namespace

std::vector<std::string> Dropped(const std::vector<std::string>& args) {
    // A first argument of "run" or "check" makes this an ordinary command line, not a drop.
    if (args.size() < 2 || args[1] == "run" || args[1] == "check") {
        return {};
    }
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::error_code ec;
        // One argument that is empty, starts with '-' or does not exist means no drop at all;
        // "a.ini -h" is parsed as a command line.
        if (args[i].empty() || args[i][0] == '-' || !fs::exists(PathFromUtf8(args[i]), ec)) {
            return {};
        }
    }
    return {args.begin() + 1, args.end()};
}

int RunDropped(const std::vector<std::string>& dropped, const Options& o) {
    int status = 0;
    for (std::size_t i = 0; i < dropped.size(); ++i) {
        Options each = o;
        if (dropped.size() > 1) {
            // Several at once: each under a heading of its own, and a
            // session's closing line names it.
            std::cout << (i > 0 ? "\n" : "")
                      << Say(Msg("{number} of {count}: {file}",
                                 {{"number", std::to_string(i + 1)},
                                  {"count", std::to_string(dropped.size())},
                                  {"file", Absolute(dropped[i])}}))
                      << '\n';
            each.name_session = true;
        }
        // The heading goes out before the check or run writes anything of its own.
        std::cout.flush();
        // For statuses 0, 2 and 1 the result is 2.
        status = std::max(status, DroppedOne(dropped[i], each));
    }
    return status;
}

} // namespace dravenlox::tool
