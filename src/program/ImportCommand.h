#pragma once

namespace quilo {
struct CommandLine;

// --import: copies the licence file named on the command line into an empty shared register,
// all or nothing. Returns the exit code.
int importIntoRegister(const CommandLine& commandLine, char* argv[]);

} // namespace quilo
