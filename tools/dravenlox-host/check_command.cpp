#include "check_command.h"

#include <iostream>

#include "check.h"
#include "check_render.h"
#include "files.h"
#include "language.h"
#include "operand.h"
#include "paths.h"
#include "settings/settings.h"

namespace dravenlox::tool {
namespace {

using namespace workbench;
namespace fs = std::filesystem;

// The settings file beside the module, where the module itself looks: its
// own rule, from where it lies. Empty after an error, told.
std::string SettingsBesideModule(const Options& o) {
    const fs::path module = PathFromUtf8(o.module);
    PathChar beside[kPathCapacity];
    if (!PathBeside(module.c_str(), kSettingsFileName, beside, kPathCapacity)) {
        Complain(Msg("the module {module} reads no settings file: the path of the {file} beside "
                     "it would be longer than {limit} characters, so it runs on its "
                     "defaults. Move its folder to a shorter path.",
                     {{"module", o.module},
                      {"file", kSettingsFileName},
                      {"limit", std::to_string(kPathCapacity - 1)}}));
        return {};
    }
    // A module the author named must be one: its folder's settings are no
    // answer for a typo.
    if (const FileFault fault = FaultBeforeOpening(module);
        o.module_named && fault != FileFault::None) {
        Complain(fault == FileFault::Folder
                     ? Msg("--module {module} is a folder: name the module file in it",
                           {{"module", o.module}})
                     : Msg("--module {module}: there is no such file", {{"module", o.module}}));
        return {};
    }
    return Utf8FromPath(fs::path(beside));
}

// What check reads for what the author named: the settings file itself; the
// Dravenlox.ini in a vehicle folder; the one beside a module, whatever the
// module's name. Empty after an error, told.
std::string SettingsNamed(Options& o) {
    if (o.operand.empty()) {
        return SettingsBesideModule(o);
    }
    const fs::path named = PathFromUtf8(o.operand);
    switch (KindOfOperand(named)) {
    case Operand::Folder: {
        const fs::path inside = named / kSettingsFileName;
        if (FaultBeforeOpening(inside) == FileFault::Missing) {
            Complain(Msg("{folder} holds no {file}: name the {file} of your vehicle, or the folder "
                         "that holds it",
                         {{"folder", Absolute(o.operand)}, {"file", kSettingsFileName}}));
            return {};
        }
        return Absolute(Utf8FromPath(inside));
    }
    case Operand::Module:
        o.module = Absolute(o.operand);
        o.module_named = true;
        o.operand.clear();
        return SettingsBesideModule(o);
    case Operand::Session:
        Complain(Msg("{file} is a session, not a settings file: run it with dravenlox-host run "
                     "{argument}",
                     {{"file", o.operand}, {"argument", AsArgument(o.operand)}}));
        return {};
    case Operand::Settings:
    case Operand::SettingsTxt:
    case Operand::Other:
        break;
    }
    return Absolute(o.operand);
}

} // namespace

int CheckCommand(Options o) {
    const std::string path = SettingsNamed(o);
    if (path.empty()) {
        return kError;
    }
    const CheckReport report = CheckSettingsFile(path);
    if (o.json) {
        PrintReportJson(report, std::cout);
    } else if (!report.Readable()) {
        std::cerr << "dravenlox-host: ";
        PrintReport(report, std::cerr, Spoken());
        // Advice to put a file there is for a file that is not there.
        if (o.operand.empty() && report.unread.fault == FileFault::Missing) {
            std::cerr << Say(Msg("The module runs on its defaults without it. Put a {file} "
                                 "beside the module (the zip holds a starter file), or name "
                                 "one: dravenlox-host check FILE",
                                 {{"file", kSettingsFileName}}))
                      << '\n';
        }
    } else {
        PrintReport(report, std::cout, Spoken());
    }
    if (!report.Readable()) {
        return kError;
    }
    return report.warnings.empty() ? 0 : kFailed;
}

} // namespace dravenlox::tool
