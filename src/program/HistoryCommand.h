#pragma once

namespace quilo {
struct CommandLine;

// --history: prints the versions of one record (newest first) from the history of the licence
// file or of the shared register. Only reads, like --list: it runs beside a window on the same
// register. Records that cannot be read end with exitcode::RecordsUnreadable, a number that
// names no record with exitcode::NoRecord, a history that cannot be read with
// exitcode::Failed. Returns the exit code.
int printRecordHistory(const CommandLine& commandLine, char* argv[]);

} // namespace quilo
