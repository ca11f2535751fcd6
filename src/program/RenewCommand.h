#pragma once

namespace quilo {
struct CommandLine;

// --renew: renews one record in one step with the renewal dialog's defaults (core/records/
// Renewal.h), each replaced by the value given on the command line, and saves it as one change
// that the history keeps as a renewal. On the licence file it takes the data folder's lock as
// the window does (exitcode::AlreadyRunning while a window works on it, exitcode::NoLock when
// no lock can be taken) and keeps the history as the settings say; on a shared register the
// register's row versions keep it from overwriting someone else's change. A date that does
// not read ends with exitcode::Usage, a number that names no record with exitcode::NoRecord,
// records that cannot be read with exitcode::RecordsUnreadable, a renewal that cannot be
// saved with exitcode::Failed. Returns the exit code.
int renewRecordOnce(const CommandLine& commandLine, char* argv[]);

} // namespace quilo
