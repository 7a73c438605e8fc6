#include "drops.h"

#include <algorithm>
#include <iostream>

#include "check_command.h"
#include "files.h"
#include "language.h"
#include "paths.h"
#include "platform.h"
#include "run_command.h"
#include "settings/settings.h"

namespace dravenlox::tool {
namespace {

using namespace workbench;
namespace fs = std::filesystem;

int DroppedOne(const std::string& dropped, Options o) {
    const fs::path path = PathFromUtf8(dropped);
    const std::string ext = Utf8FromPath(path.extension());
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        const fs::path inside = path / kSettingsFileName;
        if (!fs::exists(inside, ec)) {
            Complain(Msg("{folder} holds no {file}: drop the {file} of your vehicle, or the "
                         "folder that holds it",
                         {{"folder", Absolute(dropped)}, {"file", kSettingsFileName}}));
            return kError;
        }
        o.operand = Utf8FromPath(inside);
        return CheckCommand(o);
    }
    if (SameFileName(path, kModuleFile)) {
        o.module = Absolute(dropped);
        return CheckCommand(o);
    }
    o.operand = dropped;
    if (ext == ".session") {
        return RunCommand(o);
    }
    if (SameFileName(path, std::string(kSettingsFileName) + ".txt")) {
        // Explorer hides the .txt: the file looks right and is never read.
        const int status = CheckCommand(o);
        std::cout << Say(Msg("{file} is named {name}: the module reads only a file named exactly "
                             "{settings}. Rename it (Explorer may hide the .txt at its end).",
                             {{"file", Absolute(dropped)},
                              {"name", Utf8FromPath(path.filename())},
                              {"settings", kSettingsFileName}}))
                  << '\n';
        return std::max(status, kFailed);
    }
    if (!SameFileName(path.extension(), ".ini") && !SameFileName(path.extension(), ".txt")) {
        Complain(Msg("{file} is no settings file: drop a {settings}, the folder of your vehicle, "
                     "the {module} beside its settings, or a .session file",
                     {{"file", Absolute(dropped)},
                      {"settings", kSettingsFileName},
                      {"module", kModuleFile}}));
        return kError;
    }
    return CheckCommand(o);
}

} // namespace

std::vector<std::string> Dropped(const std::vector<std::string>& args) {
    if (args.size() < 2 || args[1] == "run" || args[1] == "check") {
        return {};
    }
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::error_code ec;
        if (args[i].empty() || args[i][0] == '-' || !fs::exists(PathFromUtf8(args[i]), ec)) {
            return {};
        }
    }
    return {args.begin() + 1, args.end()};
}

int RunDropped(const std::vector<std::string>& dropped, const Options& o) {
    int status = 0;
    for (std::size_t i = 0; i < dropped.size(); ++i) {
        if (i > 0) {
            std::cout << '\n';
        }
        status = std::max(status, DroppedOne(dropped[i], o));
    }
    return status;
}

} // namespace dravenlox::tool
