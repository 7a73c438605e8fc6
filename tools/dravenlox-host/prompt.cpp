/*
 * Runs calls typed at a prompt: RunTyped reads lines, handles quit, exit and help itself, and
 * hands the rest to RunTypedLine, which parses the line into commands and steps the shared runner
 * through each, printing every record as it comes. An interrupt ends both the step loop and the
 * reading loop.
 */
#include "prompt.h"

#include <iostream>
#include <vector>

#include "interrupt.h"
#include "language.h"
#include "platform.h"
#include "printable.h"
#include "session.h"

namespace dravenlox::tool {
namespace {

using namespace workbench;

// One typed line: carried out, or told why not, at once.
void RunTypedLine(Runner& runner, RunPrinter& printer, const std::string& line, int number) {
    std::vector<Command> one;
    Message error;
    // A line that does not parse is reported and nothing in it runs; the prompt goes on.
    if (!ParseLine(line, one, error)) {
        std::cout << "  " << Printable(Say(error)) << '\n';
        return;
    }
    for (Command& c : one) {
        // The prompt's own count stands as the line number, so records name the typed line.
        c.line = number;
        const Verb* verb = FindVerb(c.text.substr(0, c.text.find(' ')));
        if (verb != nullptr && !verb->typed) {
            std::cout << "  "
                      << Say(Msg("name the settings file with --settings when typing calls"))
                      << '\n';
        } else if (c.op == Op::Expect && runner.frames == 0) {
            std::cout << "  "
                      << Say(Msg("'expect' checks the frame just run, and no frame has run yet"))
                      << '\n';
        } else {
            Step step{c};
            RunRecord record;
            // Next yields one record at a time until the command is done; testing Interrupted
            // between records lets Ctrl+C stop a long command partway.
            while (!Interrupted() && Next(runner, step, record)) {
                Print(printer, record, std::cout, std::cerr);
            }
        }
    }
}

} // namespace

void RunTyped(Runner& runner, RunPrinter& printer, const std::string& module) {
    printer.typed = true;
    std::cout << "dravenlox-host: "
              << Say(Msg("{module} loaded; one call per line, 'help' for the list, 'quit' (or "
                         "{end}) to end",
                         {{"module", module}, {"end", kEndOfInput}}))
              << '\n';
    std::string line;
    int number = 0;
    // The comma operator prints the prompt before every read; the loop ends at end of input or on
    // an interrupt.
    while (std::cout << "> " << std::flush, std::getline(std::cin, line) && !Interrupted()) {
        ++number;
        const std::string_view word = TrimSpaces(line);
        if (word == "quit" || word == "exit") {
            return;
        }
        if (word == "help") {
            std::cout << SessionLinesHelp(Spoken(), true);
        } else {
            RunTypedLine(runner, printer, line, number);
        }
    }
    // Ends the line the last prompt left open.
    std::cout << '\n';
}

} // namespace dravenlox::tool
