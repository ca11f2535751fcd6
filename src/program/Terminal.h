#pragma once

#include "database/RegisterAccess.h"

#include <QString>

namespace quilo {

// Asks for the shared register's password on the terminal, without echo; empty without a terminal.
QString askPasswordOnTerminal(const QString& address);

// How the commands without a window open a shared register: its password asked for on the
// terminal, nothing shown while it works.
RegisterPrompts terminalPrompts();

// The exit code of an answer on standard output: exitcode::Failed when it could not be
// written (a full disk), which is a failure and not an answer.
int outputWritten();

// Reports an error on standard error as "quilo: <message>".
void reportError(const QString& message);

} // namespace quilo
