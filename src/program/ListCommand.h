#pragma once

namespace quilo {
struct CommandLine;

// --list: prints the licence records asked for, or writes them to the file of --output. Only
// reads: it takes no lock, makes no folder and writes no file but the one of --output, so it
// runs beside a window on the same register. A missing licence file lists nothing; records
// that cannot be read end with exitcode::RecordsUnreadable. Returns the exit code.
int printLicenceList(const CommandLine& commandLine, char* argv[]);

} // namespace quilo
