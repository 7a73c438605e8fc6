// dravenlox-host: a stand-in for the simulator. It loads a module file as the
// simulator does, drives it through its exports from a session, and shows
// what the module makes of a settings file.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "check.h"
#include "console.h"
#include "files.h"
#include "messages.h"
#include "module_loader.h"
#include "runner.h"
#include "session.h"
#include "settings/settings.h"
#include "windows_text.h"

namespace fs = std::filesystem;
using namespace dravenlox;
using namespace dravenlox::standin;

namespace {

constexpr int kFailed = 1;
constexpr int kError = 2;

#ifdef _WIN32
constexpr const char* kModuleFile = "Dravenlox.dll";
#else
constexpr const char* kModuleFile = "Dravenlox.so";
#endif

// The language every text is shown in: chosen once, before the command
// line is read, since the help itself is in it.
Language g_language = kEnglish;

std::string Say(const Message& message) {
    return Words(message, g_language);
}

// An error, on standard error: "dravenlox-host: ...".
void Complain(const Message& message) {
    std::cerr << "dravenlox-host: " << Say(message) << '\n';
}

Message SessionHelp() {
    return Msg("Session lines, one call each ('#' starts a comment, but not on a settings "
               "line):\n"
               "  settings FILE      the settings file to run with, relative to the session:\n"
               "                     the rest of the line, '#' and all (once, before any call;\n"
               "                     --settings overrides it)\n"
               "  vehicle N          the vehicle has N brake notches (emergency is N + 1)\n"
               "  initialize         the start of a run: the settings file is read again\n"
               "  power N, brake N, reverser N   the driver moves a handle\n"
               "  key K, keyup K     a key is pressed or released: a name (E, A1, ...) or 0 to "
               "15\n"
               "  frame, frames N    one frame, or N frames\n"
               "  version            print the module's interface version\n"
               "  expect brake=N power=N reverser=N panel[I]=N sound[I]=N\n"
               "                     check the frame just run ('-' for an element not written)\n"
               "\n"
               "Exit status: 0 success, 1 a failed expectation, 2 an error.\n");
}

// The language of the system: the user's language on Windows, the locale's
// elsewhere.
std::string SystemLanguage() {
#ifdef _WIN32
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name,
                         LOCALE_NAME_MAX_LENGTH, 0) > 0) {
        return NarrowFrom(name);
    }
    return {};
#else
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = std::getenv(variable); value != nullptr && value[0] != '\0') {
            return value;
        }
    }
    return {};
#endif
}

// --lang, else DRAVENLOX_LANG, else the system's; English for a language
// with no catalogue. False when --lang names no language there is.
bool ChooseLanguage(const std::vector<std::string>& args, std::string& asked) {
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--lang" && i + 1 < args.size()) {
            asked = args[i + 1];
        } else if (args[i].starts_with("--lang=")) {
            asked = args[i].substr(7);
        }
    }
    bool known = false;
    if (!asked.empty()) {
        g_language = LanguageOf(asked, &known);
        if (known) {
            return true;
        }
        // Said in the language the tool would speak without --lang.
        std::vector<std::string> without = {args.front()};
        std::string none;
        ChooseLanguage(without, none);
        return false;
    }
    if (const char* variable = std::getenv("DRAVENLOX_LANG"); variable != nullptr) {
        g_language = LanguageOf(variable, &known);
        if (known) {
            return true;
        }
    }
    g_language = LanguageOf(SystemLanguage());
    return true;
}

std::string KnownLanguages() {
    std::string codes = "en";
    for (const Catalog& catalog : Catalogs()) {
        codes += std::string(", ") + catalog.code;
    }
    return codes;
}

// The folder this program lies in, however deep.
fs::path OwnFolder() {
#ifdef _WIN32
    std::wstring path(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0 || n >= path.size()) {
        return fs::current_path();
    }
    path.resize(n);
    return fs::path(path).parent_path();
#else
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : self.parent_path();
#endif
}

// A path as the user typed it, made whole against the current folder: the
// Windows profile functions would look a bare name up in the Windows folder.
std::string Absolute(const std::string& path) {
    std::error_code ec;
    fs::path whole = fs::absolute(PathFromUtf8(path), ec);
    if (ec) {
        return path;
    }
    return Utf8FromPath(whole.lexically_normal().make_preferred());
}

bool StdinIsTerminal() {
#ifdef _WIN32
    return _isatty(_fileno(stdin)) != 0;
#else
    return isatty(STDIN_FILENO) != 0;
#endif
}

// Whether the console was opened for this program alone, as when it is
// started from Explorer or a file is dropped onto it: the window would
// close as soon as the program ends, before the author could read it.
bool AloneInOwnWindow() {
#ifdef _WIN32
    DWORD processes[2];
    DWORD mode = 0;
    return GetConsoleProcessList(processes, 2) == 1 &&
           GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
#else
    return false;
#endif
}

// The command line as UTF-8. Windows hands a program its arguments in the
// system's code page, where a folder named in another script is lost: take
// them in UTF-16 instead.
std::vector<std::string> Arguments(int argc, char** argv) {
#ifdef _WIN32
    (void)argc;
    (void)argv;
    std::vector<std::string> out;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 0; wide != nullptr && i < count; ++i) {
        out.push_back(NarrowFrom(wide[i]));
    }
    LocalFree(wide);
    return out;
#else
    return std::vector<std::string>(argv, argv + argc);
#endif
}

struct Options {
    std::string module;
    std::string settings;
    std::string operand;
    bool json = false;
    bool module_named = false; // by --module, not the one beside the tool
};

// The settings file a session names, relative to the session's folder,
// and the line that names it.
std::string SessionSettings(const std::vector<Command>& commands, const std::string& session,
                            int& line) {
    for (const Command& c : commands) {
        if (c.op == Op::Settings) {
            line = c.line;
            const fs::path named = PathFromUtf8(c.file);
            const fs::path folder =
                session.empty() ? fs::path() : PathFromUtf8(session).parent_path();
            return Utf8FromPath(named.is_absolute() ? named : folder / named);
        }
    }
    return {};
}

int RunSession(Options o) {
    // Parse the whole session before any call is made.
    std::vector<Command> commands;
    const bool interactive = o.operand.empty() && StdinIsTerminal();
    const std::string file = o.operand.empty() ? "<stdin>" : o.operand;
    int settings_line = 0; // of the session's settings line, when it named the file
    if (!interactive) {
        std::string text;
        if (o.operand.empty()) {
            std::ostringstream s;
            s << std::cin.rdbuf();
            text = s.str();
        } else if (!ReadFile(PathFromUtf8(o.operand), text)) {
            Complain(Msg("cannot read session {file}", {{"file", o.operand}}));
            return kError;
        }
        SessionError error;
        if (!ParseSession(text, file, commands, error)) {
            std::cerr << "dravenlox-host: " << Words(error, g_language) << '\n';
            return kError;
        }
        if (o.settings.empty()) {
            o.settings = SessionSettings(commands, o.operand, settings_line);
        }
    }
    if (!o.settings.empty()) {
        o.settings = Absolute(o.settings);
    }

    // Said before a copy of it is made, which would fail in other words.
    if (auto problem = ModuleFileProblem(o.module)) {
        Complain(*problem);
        return kError;
    }
    std::string module = o.module;
    ScratchFolder scratch;
    if (!o.settings.empty()) {
        std::error_code ec;
        if (!fs::is_regular_file(PathFromUtf8(o.settings), ec)) {
            const Message unreadable = Msg("cannot read settings {file}", {{"file", o.settings}});
            // A session's fault is told at its line.
            if (settings_line > 0) {
                std::cerr << "dravenlox-host: "
                          << Words(SessionError{file, settings_line, unreadable}, g_language)
                          << '\n';
            } else {
                Complain(unreadable);
            }
            return kError;
        }
        if (!MakeScratchFolder(scratch, ec) ||
            !fs::copy_file(PathFromUtf8(module), scratch.path / PathFromUtf8(module).filename(),
                           ec) ||
            !fs::copy_file(PathFromUtf8(o.settings), scratch.path / kSettingsFileName, ec)) {
            Complain(Msg("cannot set up {folder} for {module}: {reason}",
                         {{"folder", Utf8FromPath(scratch.path)},
                          {"module", module},
                          {"reason", ec.message()}}));
            return kError;
        }
        module = Utf8FromPath(scratch.path / PathFromUtf8(module).filename());
    }

    LoadedModule loaded;
    Message error;
    if (!LoadModule(module, loaded, error)) {
        // Named as the user named it, not by the copy in the scratch folder.
        for (auto& [name, value] : error.arguments) {
            if (std::string_view(name) == "path") {
                value = o.module;
            }
        }
        Complain(error);
        return kError;
    }
    Runner runner;
    runner.api = &loaded.api;
    runner.out = &std::cout;
    runner.err = &std::cerr;
    runner.json = o.json;
    runner.language = g_language;
    runner.file = file;
    runner.reference.settings_file = loaded.settings_file;
    runner.reference.settings_shown_as = o.settings.empty() ? loaded.settings_file : o.settings;
    if (interactive) {
        std::cout << "dravenlox-host: "
                  << Say(Msg("{module} loaded; one call per line, 'help' for the list, end of "
                             "input to quit",
                             {{"module", o.module}}))
                  << '\n';
        std::string line;
        int number = 0;
        while (std::cout << "> " << std::flush, std::getline(std::cin, line)) {
            ++number;
            if (line == "help") {
                std::cout << Say(SessionHelp());
                continue;
            }
            std::vector<Command> one;
            if (!ParseLine(line, one, error)) {
                std::cout << "  " << Say(error) << '\n';
                continue;
            }
            for (Command& c : one) {
                c.line = number;
                if (c.op == Op::Settings) {
                    std::cout << "  "
                              << Say(Msg("name the settings file with --settings when typing "
                                         "calls"))
                              << '\n';
                    continue;
                }
                if (c.op == Op::Expect && runner.frames == 0) {
                    std::cout << "  "
                              << Say(Msg("'expect' checks the frame just run, and no frame has "
                                         "run yet"))
                              << '\n';
                    continue;
                }
                Execute(runner, c);
            }
        }
        std::cout << '\n';
    } else {
        for (const Command& c : commands) {
            Execute(runner, c);
        }
    }
    UnloadModule(loaded);
    // The closing line; with --json standard output holds JSON alone.
    (o.json ? std::cerr : std::cout) << Summary(runner, g_language) << '\n';
    return runner.failures > 0 ? kFailed : 0;
}

int CheckFile(const Options& o) {
    std::string path;
    if (o.operand.empty()) {
        // Where the module itself looks: its own rule, from where it lies.
        const fs::path module = PathFromUtf8(o.module);
        PathChar beside[kPathCapacity];
        if (!PathBeside(module.c_str(), kSettingsFileName, beside, kPathCapacity)) {
            Complain(
                Msg("the module {module} reads no settings file: the path of the {file} beside "
                    "it would be longer than {limit} characters, so it runs on its "
                    "defaults. Move its folder to a shorter path.",
                    {{"module", o.module},
                     {"file", kSettingsFileName},
                     {"limit", std::to_string(kPathCapacity - 1)}}));
            return kError;
        }
        // A module the author named must be one: its folder's settings are
        // no answer for a typo.
        if (const FileKind kind = KindOf(module); o.module_named && kind != FileKind::Plain) {
            Complain(kind == FileKind::Folder
                         ? Msg("--module {module} is a folder: name the module file in it",
                               {{"module", o.module}})
                         : Msg("--module {module}: there is no such file", {{"module", o.module}}));
            return kError;
        }
        path = Utf8FromPath(fs::path(beside));
    } else {
        path = Absolute(o.operand);
    }
    const CheckReport report = standin::CheckFile(path);
    if (!report.Readable()) {
        if (o.json) {
            PrintReport(report, std::cout, true);
        } else {
            std::cerr << "dravenlox-host: ";
            PrintReport(report, std::cerr, false, g_language);
            if (o.operand.empty()) {
                std::cerr << Say(Msg("The module runs on its defaults without it. Put a {file} "
                                     "beside the module (the zip holds a starter file), or name "
                                     "one: dravenlox-host check FILE",
                                     {{"file", kSettingsFileName}}))
                          << '\n';
            }
        }
        return kError;
    }
    PrintReport(report, std::cout, o.json, g_language);
    return report.warnings.empty() ? 0 : kFailed;
}

// A file dropped onto the program in Explorer arrives as its one argument:
// a session is run, anything else checked.
bool DroppedFile(const std::vector<std::string>& args, Options& o, bool& run) {
    if (args.size() != 2 || args[1].empty() || args[1][0] == '-' || args[1] == "run" ||
        args[1] == "check") {
        return false;
    }
    std::error_code ec;
    const fs::path file = PathFromUtf8(args[1]);
    if (!fs::is_regular_file(file, ec)) {
        return false;
    }
    o.operand = args[1];
    run = file.extension() == ".session";
    return true;
}

// What the command-line parser found wrong, in the tool's language where
// it is one of the usual slips; the parser's own words otherwise.
Message ParseProblem(const CLI::ParseError& e) {
    const std::string what = e.what();
    const std::size_t colon = what.find(": ");
    if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr && colon != std::string::npos) {
        return Msg("{arguments} was not expected", {{"arguments", what.substr(colon + 2)}});
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr && what.starts_with("--") &&
        colon != std::string::npos) {
        return Msg("{option} needs a value", {{"option", what.substr(0, colon)}});
    }
    return Verbatim(what);
}

int Main(std::vector<std::string> args) {
    std::string asked;
    if (!ChooseLanguage(args, asked)) {
        Complain(Msg("there is no language '{language}' (known: {languages})",
                     {{"language", asked}, {"languages", KnownLanguages()}}));
        return kError;
    }
    CLI::App app{Say(Msg("dravenlox-host {version}: a stand-in for the simulator, to try the "
                         "Dravenlox module and its settings file. With no arguments, checks the "
                         "Dravenlox.ini beside the module; a file dropped onto the program is "
                         "checked (a .session file is run).",
                         {{"version", DRAVENLOX_VERSION}})),
                 "dravenlox-host"};
    // The help's own words, in the language too.
    const auto formatter = app.get_formatter();
    for (const auto& [label, words] :
         {std::pair{"Usage", Msg("Usage")}, std::pair{"OPTIONS", Msg("OPTIONS")},
          std::pair{"SUBCOMMAND", Msg("SUBCOMMAND")}, std::pair{"SUBCOMMANDS", Msg("SUBCOMMANDS")},
          std::pair{"Positionals", Msg("Positionals")}, std::pair{"REQUIRED", Msg("REQUIRED")}}) {
        formatter->label(label, Say(words));
    }
    app.option_defaults()->group(Say(Msg("Options")));
    app.set_help_flag("-h,--help", Say(Msg("Print this help and exit")));
    app.set_version_flag("--version", "dravenlox-host " DRAVENLOX_VERSION,
                         Say(Msg("Print the version and exit")));
    // A path may start with '/' on Windows too (and under Wine it often
    // does): options are '--name' only.
    app.allow_windows_style_options(false);
    app.fallthrough();
    app.add_option("--lang", asked,
                   Say(Msg("The language of what the tool says: {languages} (default: "
                           "DRAVENLOX_LANG, else the system's)",
                           {{"languages", KnownLanguages()}})))
        ->type_name("LANG");
    Options o;

    const std::string subcommands = Say(Msg("Subcommands"));
    CLI::App* run = app.add_subcommand(
        "run", Say(Msg("Load the module and carry out SESSION, one call per line (standard input "
                       "when none is given; a prompt on a terminal)")));
    run->group(subcommands);
    run->set_help_flag("-h,--help", Say(Msg("Print this help and exit")));
    run->add_option("--module", o.module,
                    Say(Msg("The module to load (default: the one beside this tool)")))
        ->type_name("FILE");
    run->add_option("--settings", o.settings,
                    Say(Msg("Run the module beside a copy of this file named Dravenlox.ini, in a "
                            "temporary folder (overrides the session's 'settings' line)")))
        ->type_name("INI");
    run->add_flag("--json", o.json,
                  Say(Msg("One JSON object per frame instead of the table (in English, for "
                          "tools)")));
    run->add_option("SESSION", o.operand, Say(Msg("The session file")))->type_name("FILE");
    run->footer(Say(SessionHelp()));

    CLI::App* check = app.add_subcommand(
        "check", Say(Msg("Print the settings as the module reads them from INI, and warn about "
                         "likely mistakes")));
    check->group(subcommands);
    check->set_help_flag("-h,--help", Say(Msg("Print this help and exit")));
    check
        ->add_option("--module", o.module,
                     Say(Msg("The module whose folder holds the default INI")))
        ->type_name("FILE");
    check->add_flag("--json", o.json,
                    Say(Msg("The report as one JSON object (in English, for tools)")));
    check
        ->add_option("INI", o.operand,
                     Say(Msg("The settings file (default: the Dravenlox.ini beside the module)")))
        ->type_name("FILE");
    check->footer(Say(Msg("Exit status: 0 no warnings, 1 warnings, 2 the file cannot be read or "
                          "the command line is not understood.")));

    bool run_dropped = false;
    const bool dropped = DroppedFile(args, o, run_dropped);
    if (!dropped && args.size() > 1) {
        // CLI11 takes the arguments last first, without the program's name.
        std::vector<std::string> rest(args.rbegin(), args.rend() - 1);
        try {
            app.parse(rest);
        } catch (const CLI::CallForHelp& e) {
            return app.exit(e);
        } catch (const CLI::CallForVersion& e) {
            return app.exit(e);
        } catch (const CLI::ParseError& e) {
            Complain(Msg("the command line is not understood: {detail} (--help lists what is)",
                         {{"detail", Say(ParseProblem(e))}}));
            return kError;
        }
    }
    o.module_named = !o.module.empty();
    o.module = o.module.empty() ? Utf8FromPath(OwnFolder() / kModuleFile) : Absolute(o.module);
    if (dropped) {
        return run_dropped ? RunSession(o) : CheckFile(o);
    }
    return run->parsed() ? RunSession(o) : CheckFile(o);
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
    if (AloneInOwnWindow()) {
        std::cout << '\n' << Say(Msg("Press Enter to close.")) << std::flush;
        std::string line;
        std::getline(std::cin, line);
    }
    return status;
}
