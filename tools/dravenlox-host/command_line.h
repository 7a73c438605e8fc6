// The command line, every option defined once and every text in the tool's
// language: the help, and what is told of a command line not understood.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "options.h"

namespace dravenlox::tool {

// The language --lang asks for, read before the command line proper: every
// help text of that one is built in the language. Empty when none.
std::string AskedLanguage(const std::vector<std::string>& arguments);

// The tool's options and commands, into `options` and `language`; returns
// the 'run' command, to tell which was given.
CLI::App* DescribeCommandLine(CLI::App& app, Options& options, std::string& language);

// Parses the arguments after the program's name. False when the program
// is to end with `status`: after help, the version, or an error told.
bool ParseCommandLine(CLI::App& app, const std::vector<std::string>& arguments,
                      const Options& options, int& status);

} // namespace dravenlox::tool
