// Ctrl+C, closing the console window or the terminal, or being told to stop:
// the run ends as it does at the end of its session, so that the module is
// unloaded and its scratch copy removed, rather than the process dying with
// a copy of the module and the author's settings left in the temporary
// folder. One file a platform: interrupt_windows.cpp, interrupt_posix.cpp.
#pragma once

namespace dravenlox::tool {

// From here on such a stop only asks the run to end.
void CatchInterrupts();

// Whether a stop was asked for.
bool Interrupted();

// Called once the run has tidied up: ends the process as the stop would
// have (a signal's own exit on POSIX, Ctrl+C's status on Windows), or
// returns `status` when there was no stop.
int ExitAfterInterrupt(int status);

} // namespace dravenlox::tool
