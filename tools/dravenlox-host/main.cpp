// dravenlox-host: a stand-in for the simulator. It loads a module file as the
// simulator does, drives it through its exports from a session, and shows
// what the module makes of a settings file.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "check_render.h"
#include "console.h"
#include "files.h"
#include "interrupt.h"
#include "messages.h"
#include "module_loader.h"
#include "runner.h"
#include "session.h"
#include "settings/ini_format.h"
#include "settings/settings.h"
#include "windows_text.h"

namespace fs = std::filesystem;
using namespace dravenlox;
using namespace dravenlox::workbench;
using namespace dravenlox::loader;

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

// DRAVENLOX_LANG, else the system's; English for a language with no
// catalogue.
Language DefaultLanguage() {
    if (const char* variable = std::getenv("DRAVENLOX_LANG"); variable != nullptr) {
        bool known = false;
        const Language language = LanguageOf(variable, &known);
        if (known) {
            return language;
        }
    }
    return LanguageOf(SystemLanguage());
}

// The language --lang asks for, read before the command line proper: every
// help text of that one is built in the language. A parser that knows
// --lang alone lets all else through; what is wrong is told by the other.
std::string AskedLanguage(const std::vector<std::string>& rest) {
    CLI::App first;
    first.set_help_flag();
    first.allow_extras();
    first.allow_windows_style_options(false);
    std::string asked;
    first.add_option("--lang", asked);
    try {
        // CLI11 takes the arguments last first.
        std::vector<std::string> reversed(rest.rbegin(), rest.rend());
        first.parse(reversed);
    } catch (const CLI::ParseError&) {
        asked.clear();
    }
    return asked;
}

// --lang, else the default language. False when --lang names no language
// there is: the tool then speaks the one it would without it.
bool ChooseLanguage(const std::string& asked) {
    g_language = DefaultLanguage();
    if (asked.empty()) {
        return true;
    }
    bool known = false;
    const Language language = LanguageOf(asked, &known);
    if (known) {
        g_language = language;
    }
    return known;
}

// The codes of the languages the tool speaks, as a list of the language
// it speaks now.
Message KnownLanguages() {
    std::vector<Message> codes = {Verbatim("en")};
    for (const Catalog& catalog : Catalogs()) {
        codes.push_back(Verbatim(catalog.code));
    }
    return ListOf(std::move(codes));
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
    // The line of the session's 'settings' line, when that named the
    // settings file rather than --settings.
    int settings_line = 0;
};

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
        std::cerr << "dravenlox-host: " << Words(error, g_language) << '\n';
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
    if (auto problem = ModuleFileProblem(o.module)) {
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
                      << Words(SessionError{session.file, o.settings_line, unreadable}, g_language)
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
bool Load(const std::string& module, const Options& o, LoadedModule& loaded) {
    Message error;
    if (LoadModule(module, loaded, error)) {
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

// One typed line: carried out, or told why not, at once.
void RunTypedLine(Runner& runner, const std::string& line, int number) {
    std::vector<Command> one;
    Message error;
    if (!ParseLine(line, one, error)) {
        std::cout << "  " << Say(error) << '\n';
        return;
    }
    for (Command& c : one) {
        c.line = number;
        if (c.op == Op::Settings) {
            std::cout << "  "
                      << Say(Msg("name the settings file with --settings when typing calls"))
                      << '\n';
        } else if (c.op == Op::Expect && runner.frames == 0) {
            std::cout << "  "
                      << Say(Msg("'expect' checks the frame just run, and no frame has run yet"))
                      << '\n';
        } else {
            Execute(runner, c);
        }
    }
}

// Calls typed at a prompt, until 'quit', 'exit' or the end of input, which
// the prompt tells how to type on this system.
void RunTyped(Runner& runner, const Options& o) {
#ifdef _WIN32
    const char* end = "Ctrl+Z, Enter";
#else
    const char* end = "Ctrl+D";
#endif
    std::cout << "dravenlox-host: "
              << Say(Msg("{module} loaded; one call per line, 'help' for the list, 'quit' (or "
                         "{end}) to end",
                         {{"module", o.module}, {"end", end}}))
              << '\n';
    std::string line;
    int number = 0;
    while (std::cout << "> " << std::flush, std::getline(std::cin, line) && !Interrupted()) {
        ++number;
        const std::string_view word = ini::Trim(line);
        if (word == "quit" || word == "exit") {
            return;
        }
        if (word == "help") {
            std::cout << Say(SessionHelp());
        } else {
            RunTypedLine(runner, line, number);
        }
    }
    std::cout << '\n';
}

int RunSession(Options o) {
    Session session;
    if (!ReadSession(o, session)) {
        return kError;
    }
    if (!o.settings.empty()) {
        o.settings = Absolute(o.settings);
    }
    // From the scratch copy on, a stop ends the run as its end does.
    CatchInterrupts();
    ScratchFolder scratch;
    const std::string module = ModuleToLoad(o, session, scratch);
    LoadedModule loaded;
    if (module.empty() || !Load(module, o, loaded)) {
        return kError;
    }
    Runner runner;
    runner.api = &loaded.api;
    runner.out = &std::cout;
    runner.err = &std::cerr;
    runner.json = o.json;
    runner.language = g_language;
    runner.file = session.file;
    runner.reference.settings_file = loaded.settings_file;
    runner.reference.module_file = loaded.file;
    runner.reference.settings_shown_as = o.settings.empty() ? loaded.settings_file : o.settings;
    runner.stopped = Interrupted;
    if (session.typed) {
        RunTyped(runner, o);
    } else {
        for (const Command& c : session.commands) {
            if (Interrupted()) {
                break;
            }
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
        if (const FileFault fault = FaultBeforeOpening(module);
            o.module_named && fault != FileFault::None) {
            Complain(fault == FileFault::Folder
                         ? Msg("--module {module} is a folder: name the module file in it",
                               {{"module", o.module}})
                         : Msg("--module {module}: there is no such file", {{"module", o.module}}));
            return kError;
        }
        path = Utf8FromPath(fs::path(beside));
    } else {
        path = Absolute(o.operand);
    }
    const CheckReport report = CheckSettingsFile(path);
    if (!report.Readable()) {
        if (o.json) {
            PrintReportJson(report, std::cout);
        } else {
            std::cerr << "dravenlox-host: ";
            PrintReport(report, std::cerr, g_language);
            // Advice to put a file there is for a file that is not there.
            if (o.operand.empty() && report.unread.fault == FileFault::Missing) {
                std::cerr << Say(Msg("The module runs on its defaults without it. Put a {file} "
                                     "beside the module (the zip holds a starter file), or name "
                                     "one: dravenlox-host check FILE",
                                     {{"file", kSettingsFileName}}))
                          << '\n';
            }
        }
        return kError;
    }
    if (o.json) {
        PrintReportJson(report, std::cout);
    } else {
        PrintReport(report, std::cout, g_language);
    }
    return report.warnings.empty() ? 0 : kFailed;
}

// Files and folders dropped onto the program in Explorer arrive as its
// arguments, each a path that is there: none is an option or a command.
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

bool SameFileName(const fs::path& file, std::string_view name) {
    const std::string have = Utf8FromPath(file.filename());
    return have.size() == name.size() &&
           std::equal(have.begin(), have.end(), name.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// One thing dropped: a session is run; a settings file, the module (its
// settings file beside it) or a vehicle folder (the settings file in it)
// checked; anything else is told what to drop instead.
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
        return CheckFile(o);
    }
    if (SameFileName(path, kModuleFile)) {
        o.module = Absolute(dropped);
        return CheckFile(o);
    }
    o.operand = dropped;
    if (ext == ".session") {
        return RunSession(o);
    }
    if (SameFileName(path, std::string(kSettingsFileName) + ".txt")) {
        // Explorer hides the .txt: the file looks right and is never read.
        const int status = CheckFile(o);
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
    return CheckFile(o);
}

// Each thing dropped in turn; the status is the worst of them.
int DroppedAll(const std::vector<std::string>& dropped, const Options& o) {
    int status = 0;
    for (std::size_t i = 0; i < dropped.size(); ++i) {
        if (i > 0) {
            std::cout << '\n';
        }
        status = std::max(status, DroppedOne(dropped[i], o));
    }
    return status;
}

// The option a value is missing for, when that is what the parser found
// wrong: it finds one only where the arguments end after the option's name
// ("--module", or "--module=" with nothing after it).
const CLI::Option* OptionWithoutValue(const CLI::App& app, const std::vector<std::string>& args) {
    std::string last = args.back();
    if (last.ends_with('=')) {
        last.pop_back();
    }
    if (!last.starts_with("--") || last.find('=') != std::string::npos) {
        return nullptr;
    }
    const std::vector<CLI::App*> parsed = app.get_subcommands();
    std::vector<const CLI::App*> apps(parsed.begin(), parsed.end());
    apps.push_back(&app);
    for (const CLI::App* each : apps) {
        const CLI::Option* option = each->get_option_no_throw(last);
        if (option != nullptr && option->get_type_size() != 0) {
            return option;
        }
    }
    return nullptr;
}

// What the command-line parser found wrong, in the tool's language where
// it is one of the usual slips; the parser's own words otherwise.
Message ParseProblem(const CLI::ParseError& e, const CLI::App& app,
                     const std::vector<std::string>& args) {
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr) {
        if (const CLI::Option* option = OptionWithoutValue(app, args)) {
            return Msg("{option} needs a value", {{"option", option->get_name()}});
        }
    }
    return Verbatim(e.what());
}

// The help's own words, in the tool's language too.
void SpeakHelp(CLI::App& app) {
    const auto formatter = app.get_formatter();
    for (const auto& [label, words] :
         {std::pair{"Usage", Msg("Usage")}, std::pair{"OPTIONS", Msg("OPTIONS")},
          std::pair{"SUBCOMMAND", Msg("SUBCOMMAND")}, std::pair{"SUBCOMMANDS", Msg("SUBCOMMANDS")},
          std::pair{"Positionals", Msg("Positionals")}, std::pair{"REQUIRED", Msg("REQUIRED")}}) {
        formatter->label(label, Say(words));
    }
    app.option_defaults()->group(Say(Msg("Options")));
    app.set_help_flag("-h,--help", Say(Msg("Print this help and exit")));
}

CLI::App* AddRun(CLI::App& app, Options& o) {
    CLI::App* run = app.add_subcommand(
        "run", Say(Msg("Load the module and carry out SESSION, one call per line (standard input "
                       "when none is given; a prompt on a terminal)")));
    run->group(Say(Msg("Subcommands")));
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
    return run;
}

void AddCheck(CLI::App& app, Options& o) {
    CLI::App* check = app.add_subcommand(
        "check", Say(Msg("Print the settings as the module reads them from INI, and warn about "
                         "likely mistakes")));
    check->group(Say(Msg("Subcommands")));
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
}

// The command line, every text in the tool's language; --lang, read
// before, is taken again for the help and the parse. Returns 'run'.
CLI::App* DescribeCommandLine(CLI::App& app, Options& o, std::string& language) {
    SpeakHelp(app);
    app.set_version_flag("--version", "dravenlox-host " DRAVENLOX_VERSION,
                         Say(Msg("Print the version and exit")));
    // A path may start with '/' on Windows too (and under Wine it often
    // does): options are '--name' only.
    app.allow_windows_style_options(false);
    app.fallthrough();
    // What is not understood is kept, and told after the parse.
    app.allow_extras();
    app.add_option("--lang", language,
                   Say(With(Msg("The language of what the tool says: {languages} (default: "
                                "DRAVENLOX_LANG, else the system's)"),
                            "languages", KnownLanguages())))
        ->type_name("LANG");
    CLI::App* run = AddRun(app, o);
    AddCheck(app, o);
    return run;
}

// Parses the arguments after the program's name. False when the program
// is to end with `status`: after help, the version, or an error told.
bool ParseCommandLine(CLI::App& app, const std::vector<std::string>& rest, int& status) {
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(rest.rbegin(), rest.rend());
    Message problem;
    try {
        app.parse(reversed);
        std::string arguments;
        for (const std::string& argument : app.remaining(true)) {
            // CLI11 keeps a "--" among them, which is no slip.
            if (argument != "--") {
                arguments += (arguments.empty() ? "" : " ") + argument;
            }
        }
        if (arguments.empty()) {
            return true;
        }
        problem = Msg("{arguments} was not expected", {{"arguments", arguments}});
    } catch (const CLI::CallForHelp& e) {
        status = app.exit(e);
        return false;
    } catch (const CLI::CallForVersion& e) {
        status = app.exit(e);
        return false;
    } catch (const CLI::ParseError& e) {
        problem = ParseProblem(e, app, rest);
    }
    Complain(Msg("the command line is not understood: {detail} (--help lists what is)",
                 {{"detail", Say(problem)}}));
    status = kError;
    return false;
}

int Main(std::vector<std::string> args) {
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
    if (dropped.empty() && !rest.empty() && !ParseCommandLine(app, rest, status)) {
        return status;
    }
    o.module_named = !o.module.empty();
    o.module = o.module.empty() ? Utf8FromPath(OwnFolder() / kModuleFile) : Absolute(o.module);
    if (!dropped.empty()) {
        return DroppedAll(dropped, o);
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
    if (AloneInOwnWindow() && !Interrupted()) {
        std::cout << '\n' << Say(Msg("Press Enter to close.")) << std::flush;
        std::string line;
        std::getline(std::cin, line);
    }
    return ExitAfterInterrupt(status);
}
