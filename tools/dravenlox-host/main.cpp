// dravenlox-host: a stand-in for the simulator. It loads a module file as the
// simulator does, drives it through its exports from a session, and shows
// what the module makes of a settings file.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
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
#include "files.h"
#include "module_loader.h"
#include "runner.h"
#include "session.h"
#include "settings/settings.h"

namespace fs = std::filesystem;
using namespace dravenlox;
using namespace dravenlox::host;

namespace {

constexpr int kFailed = 1;
constexpr int kError = 2;

#ifdef _WIN32
constexpr const char* kModuleFile = "Dravenlox.dll";
#else
constexpr const char* kModuleFile = "Dravenlox.so";
#endif

const char* const kUsage =
    "usage:\n"
    "  dravenlox-host run [--module FILE] [--settings INI] [--json] [SESSION]\n"
    "  dravenlox-host check [--module FILE] [--json] [INI]\n"
    "\n"
    "run    loads the module and carries out SESSION, one call per line\n"
    "       (standard input when no SESSION is given; a prompt on a terminal).\n"
    "       With --settings, the module runs beside a copy of INI named Dravenlox.ini.\n"
    "check  prints the settings as the module reads them from INI (default: the\n"
    "       Dravenlox.ini beside the module) and warns about likely mistakes.\n"
    "\n"
    "Session lines: vehicle N, initialize, power N, brake N, reverser N, key K,\n"
    "keyup K, frame, frames N, version, expect brake=N power=N reverser=N\n"
    "panel[I]=N sound[I]=N (N or '-' for not written); '#' starts a comment.\n"
    "\n"
    "Exit status: 0 success, 1 a failed expectation or a warning, 2 an error.\n";

fs::path OwnFolder() {
#ifdef _WIN32
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) {
        return fs::current_path();
    }
    return fs::path(path).parent_path();
#else
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : self.parent_path();
#endif
}

bool StdinIsTerminal() {
#ifdef _WIN32
    return _isatty(_fileno(stdin)) != 0;
#else
    return isatty(STDIN_FILENO) != 0;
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
        out.push_back(Utf8FromPath(fs::path(wide[i])));
    }
    LocalFree(wide);
    return out;
#else
    return std::vector<std::string>(argv, argv + argc);
#endif
}

struct Options {
    std::string command;
    std::string module;
    std::string settings;
    std::string operand;
    bool json = false;
};

bool ParseOptions(const std::vector<std::string>& argv, Options& o, std::string& error) {
    const std::size_t argc = argv.size();
    if (argc < 2) {
        error = "no command given";
        return false;
    }
    o.command = argv[1];
    if (o.command != "run" && o.command != "check") {
        error = "unknown command '" + o.command + "'";
        return false;
    }
    for (std::size_t i = 2; i < argc; ++i) {
        const std::string& a = argv[i];
        if (a == "--json") {
            o.json = true;
        } else if (a == "--module" || a == "--settings") {
            if (i + 1 >= argc) {
                error = a + " needs a file";
                return false;
            }
            (a == "--module" ? o.module : o.settings) = argv[++i];
        } else if (a.starts_with("--")) {
            error = "unknown option '" + a + "'";
            return false;
        } else if (o.operand.empty()) {
            o.operand = a;
        } else {
            error = "more than one file given: '" + o.operand + "' and '" + a + "'";
            return false;
        }
    }
    if (o.command == "check" && !o.settings.empty()) {
        error = "check takes the settings file as its operand, not --settings";
        return false;
    }
    if (o.module.empty()) {
        o.module = Utf8FromPath(OwnFolder() / kModuleFile);
    }
    return true;
}

// A folder of its own for the module and a copy of the settings, removed
// when the run is over.
struct ScratchFolder {
    fs::path path;
    ~ScratchFolder() {
        if (!path.empty()) {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    }
};

int Run(const Options& o) {
    // Parse the whole session before any call is made.
    std::vector<Command> commands;
    const bool interactive = o.operand.empty() && StdinIsTerminal();
    std::string file = o.operand.empty() ? "<stdin>" : o.operand;
    if (!interactive) {
        std::string text;
        if (o.operand.empty()) {
            std::ostringstream s;
            s << std::cin.rdbuf();
            text = s.str();
        } else if (!ReadFile(PathFromUtf8(o.operand), text)) {
            std::cerr << "dravenlox-host: cannot read session " << o.operand << '\n';
            return kError;
        }
        std::string error;
        if (!ParseSession(text, file, commands, error)) {
            std::cerr << "dravenlox-host: " << error << '\n';
            return kError;
        }
    }

    std::string module = o.module;
    ScratchFolder scratch;
    if (!o.settings.empty()) {
        std::error_code ec;
        if (!fs::is_regular_file(PathFromUtf8(o.settings), ec)) {
            std::cerr << "dravenlox-host: cannot read settings " << o.settings << '\n';
            return kError;
        }
        std::random_device random;
        scratch.path = fs::temp_directory_path(ec) / ("dravenlox-host-" + std::to_string(random()));
        const fs::path copy = scratch.path / PathFromUtf8(module).filename();
        if (ec || !fs::create_directories(scratch.path, ec) ||
            !fs::copy_file(PathFromUtf8(module), copy, ec) ||
            !fs::copy_file(PathFromUtf8(o.settings), scratch.path / kSettingsFileName, ec)) {
            std::cerr << "dravenlox-host: cannot set up " << Utf8FromPath(scratch.path) << " for "
                      << module << ": " << ec.message() << '\n';
            return kError;
        }
        module = Utf8FromPath(copy);
    }

    LoadedModule loaded;
    std::string error;
    if (!LoadModule(module, loaded, error)) {
        std::cerr << "dravenlox-host: "
                  << (o.settings.empty() ? error : o.module + error.substr(module.size())) << '\n';
        return kError;
    }
    Runner runner;
    runner.api = &loaded.api;
    runner.out = &std::cout;
    runner.err = &std::cerr;
    runner.json = o.json;
    runner.file = file;
    if (interactive) {
        std::cout << "dravenlox-host: " << o.module << " loaded; one call per line, "
                  << "'help' for the list, end of input to quit\n";
        std::string line;
        int number = 0;
        while (std::cout << "> " << std::flush, std::getline(std::cin, line)) {
            ++number;
            if (line == "help") {
                std::cout << kUsage;
                continue;
            }
            std::vector<Command> one;
            if (!ParseLine(line, one, error)) {
                std::cout << "  " << error << '\n';
                continue;
            }
            for (Command& c : one) {
                c.line = number;
                if (c.op == Op::Expect && runner.frames == 0) {
                    std::cout << "  'expect' checks the frame just run, and no frame has run yet\n";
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
    if (runner.failures > 0) {
        std::cerr << "dravenlox-host: " << runner.failures
                  << (runner.failures == 1 ? " expectation" : " expectations") << " failed\n";
        return kFailed;
    }
    return 0;
}

int Check(const Options& o) {
    const std::string path =
        o.operand.empty() ? Utf8FromPath(PathFromUtf8(o.module).parent_path() / kSettingsFileName)
                          : o.operand;
    const CheckReport report = CheckSettings(path);
    PrintReport(report, std::cout, o.json);
    return report.warnings.empty() ? 0 : kFailed;
}

} // namespace

int main(int argc, char** argv) {
    try {
#ifdef _WIN32
        // What we print is UTF-8, paths included.
        SetConsoleOutputCP(CP_UTF8);
#endif
        const std::vector<std::string> args = Arguments(argc, argv);
        Options o;
        std::string error;
        if (args.size() >= 2 && (args[1] == "--help" || args[1] == "-h")) {
            std::cout << kUsage;
            return 0;
        }
        if (!ParseOptions(args, o, error)) {
            std::cerr << "dravenlox-host: " << error << "\n\n" << kUsage;
            return kError;
        }
        return o.command == "run" ? Run(o) : Check(o);
    } catch (const std::exception& e) {
        std::cerr << "dravenlox-host: " << e.what() << '\n';
        return kError;
    }
}
