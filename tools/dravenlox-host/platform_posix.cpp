/*
 * Answers the platform questions on POSIX systems from environment variables, /proc and system
 * calls.
 */
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

#include "platform.h"

namespace dravenlox::tool {

const char* const kModuleFile = "Dravenlox.so";
const char* const kEndOfInput = "Ctrl+D";

std::string SystemLanguage() {
    // The first variable that is set and non-empty wins, in this order.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = std::getenv(variable); value != nullptr && value[0] != '\0') {
            return value;
        }
    }
    return {};
}

std::filesystem::path OwnFolder() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // If /proc/self/exe cannot be read, the current folder is used instead.
    return ec ? std::filesystem::current_path() : self.parent_path();
}

std::vector<std::string> Arguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

bool StdinIsTerminal() {
    return isatty(STDIN_FILENO) != 0;
}

unsigned long long ThisProcess() {
    return static_cast<unsigned long long>(getpid());
}

bool ProcessRuns(unsigned long long process) {
    const auto pid = static_cast<pid_t>(process);
    // Signal 0 asks only whether there is such a process; one of another
    // user's is there too.
    return pid > 0 && static_cast<unsigned long long>(pid) == process &&
           (kill(pid, 0) == 0 || errno == EPERM);
}

bool AloneInOwnWindow() {
    // Always false here, so main never waits for Enter before it exits.
    return false;
}

} // namespace dravenlox::tool
