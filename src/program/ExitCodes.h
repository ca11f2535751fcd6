#pragma once

// What the program's exit code tells the one who started it.
namespace quilo::exitcode {

// The command did what it was asked.
constexpr int Done = 0;
// An import, an export, a list's file or the answer on standard output could not be written,
// or no version could be read: a failure, not an answer.
constexpr int Failed = 1;
// The command line is not one the program understands.
constexpr int Usage = 2;
// --list could not read the records; the same code as a command line it does not understand.
constexpr int RecordsUnreadable = Usage;
// Another Quilo works on the data folder.
constexpr int AlreadyRunning = 3;
// No lock could be taken in the data folder.
constexpr int NoLock = 4;
// There is no display to open the window on.
constexpr int NoDisplay = 5;
// --history or --renew named a record number that names no record.
constexpr int NoRecord = 6;

} // namespace quilo::exitcode
