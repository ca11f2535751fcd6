#pragma once

namespace quilo {
struct CommandLine;

// --export: writes the shared register's records into the licence file named on the command
// line, all or nothing. Returns the exit code.
int exportFromRegister(const CommandLine& commandLine, char* argv[]);

} // namespace quilo
