#include "command_line.h"

#include <algorithm>

#include "files.h"
#include "language.h"
#include "session_verbs.h"

namespace dravenlox::tool {
namespace {

using namespace workbench;

// What run's help says of sessions, after its options: every verb of the
// table, and the exit status.
std::string SessionFooter() {
    return Say(Msg("Session lines, one call each ('#' starts a comment, but not on a settings "
                   "line):")) +
           "\n" + SessionLinesHelp(Spoken(), false) + "\n" +
           Say(Msg("Exit status: 0 success, 1 a failed expectation, 2 an error."));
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

// The option of one value given more than once ("--module a --module b"),
// when that is what the parser found wrong; null when none is.
std::string OptionGivenTwice(const CLI::App& app, const std::vector<std::string>& args) {
    const std::vector<CLI::App*> parsed = app.get_subcommands();
    std::vector<const CLI::App*> apps(parsed.begin(), parsed.end());
    apps.push_back(&app);
    for (const CLI::App* each : apps) {
        for (const CLI::Option* option : each->get_options()) {
            const std::string name = option->get_name();
            if (!name.starts_with("--") || option->get_type_size() == 0) {
                continue;
            }
            const auto given = std::count_if(args.begin(), args.end(), [&](const std::string& a) {
                return a == name || a.starts_with(name + "=");
            });
            if (given > 1) {
                return name;
            }
        }
    }
    return {};
}

// What the command-line parser found wrong, in the tool's language where
// it is one of the usual slips; the parser's own words otherwise.
Message ParseProblem(const CLI::ParseError& e, const CLI::App& app,
                     const std::vector<std::string>& args) {
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr) {
        if (const CLI::Option* option = OptionWithoutValue(app, args)) {
            return Msg("{option} needs a value", {{"option", option->get_name()}});
        }
        if (const std::string twice = OptionGivenTwice(app, args); !twice.empty()) {
            return Msg("{option} can be given only once", {{"option", twice}});
        }
    }
    return Verbatim(e.what());
}

// The help laid out by CLI11's own formatter, but that a heading ends as
// the language ends one ("Usage:", "使い方："): the library's documented
// way to shape its help.
class HelpFormatter : public CLI::Formatter {
  public:
    std::string make_group(std::string group, bool is_positional,
                           std::vector<const CLI::Option*> opts) const override {
        std::string out = "\n" + Heading(group) + "\n";
        for (const CLI::Option* opt : opts) {
            out += make_option(opt, is_positional);
        }
        return out;
    }

    std::string make_usage(const CLI::App* app, std::string name) const override {
        // What the base formatter says after its label, with the label's
        // own colon put in the language's way.
        std::string usage = CLI::Formatter::make_usage(app, name);
        const std::string label = get_label("Usage") + ": ";
        if (usage.starts_with(label)) {
            usage.erase(0, label.size());
        }
        return Say(Msg("{label}: {text}", {{"label", get_label("Usage")}, {"text", usage}}));
    }

    std::string make_subcommands(const CLI::App* app, CLI::AppFormatMode mode) const override {
        std::string out;
        const std::vector<const CLI::App*> subcommands = app->get_subcommands({});
        std::vector<std::string> groups;
        for (const CLI::App* sub : subcommands) {
            if (!sub->get_group().empty() &&
                std::find(groups.begin(), groups.end(), sub->get_group()) == groups.end()) {
                groups.push_back(sub->get_group());
            }
        }
        for (const std::string& group : groups) {
            out += "\n" + Heading(group) + "\n";
            for (const CLI::App* sub : subcommands) {
                if (sub->get_group() == group) {
                    out +=
                        mode == CLI::AppFormatMode::All ? make_expanded(sub) : make_subcommand(sub);
                }
            }
        }
        return out;
    }

  private:
    static std::string Heading(const std::string& label) {
        return Say(Msg("{label}:", {{"label", label}}));
    }
};

// The help's own words, in the tool's language too.
void SpeakHelp(CLI::App& app) {
    app.formatter(std::make_shared<HelpFormatter>());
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
    run->footer(SessionFooter());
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

} // namespace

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

namespace {

// A path with spaces typed without quotes arrives as several arguments:
// the one taken as the file and those not expected after it. Where they
// make a path that is there, that is what the author meant.
std::string PathInPieces(const std::string& operand, const std::string& extras) {
    if (operand.empty()) {
        return {};
    }
    const std::string whole = operand + " " + extras;
    std::error_code ec;
    return std::filesystem::exists(PathFromUtf8(whole), ec) ? whole : std::string();
}

} // namespace

bool ParseCommandLine(CLI::App& app, const std::vector<std::string>& rest, const Options& o,
                      int& status) {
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
        if (const std::string path = PathInPieces(o.operand, arguments); !path.empty()) {
            Complain(Msg("a path with spaces is one argument only in quotes: \"{path}\"",
                         {{"path", path}}));
            status = kError;
            return false;
        }
        problem = arguments.starts_with("-") && arguments.find(' ') == std::string::npos
                      ? Msg("there is no option {option}", {{"option", arguments}})
                      : Msg("{arguments} was not expected", {{"arguments", arguments}});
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

// A parser that knows --lang alone lets all else through; what is wrong is
// told by the other.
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

} // namespace dravenlox::tool
