/*
 * Helpers shared by the commands without a window: a password prompt without echo that
 * RegisterPrompts uses, a final flush check that turns a failed write of standard output into
 * exitcode::Failed, and the one-line error report on standard error.
 */
#include "program/Terminal.h"

#include "program/ExitCodes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <termios.h>
#include <unistd.h>

namespace quilo {

QString askPasswordOnTerminal(const QString& address) {
    // Without a terminal on standard input no prompt is shown, and the password is empty.
    if (!::isatty(STDIN_FILENO))
        return {};
    std::fprintf(stderr, "Password for %s: ", qUtf8Printable(address));
    std::fflush(stderr);
    termios before{};
    // Echo is turned off only when the terminal settings could be read, and the same saved
    // settings are restored after the read.
    const bool quiet = ::tcgetattr(STDIN_FILENO, &before) == 0;
    if (quiet) {
        termios silent = before;
        silent.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    char buffer[1024] = {};
    const bool read = std::fgets(buffer, sizeof buffer, stdin) != nullptr;
    if (quiet)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &before);
    std::fputc('\n', stderr);
    QString password = read ? QString::fromLocal8Bit(buffer) : QString();
    // The line ending that fgets keeps is chopped off; at most 1023 bytes of the typed line are
    // read.
    while (password.endsWith(QLatin1Char('\n')) || password.endsWith(QLatin1Char('\r')))
        password.chop(1);
    // The buffer is zeroed so that the password's bytes do not stay on the stack.
    std::memset(buffer, 0, sizeof buffer);
    return password;
}

RegisterPrompts terminalPrompts() {
    RegisterPrompts prompts;
    prompts.password = askPasswordOnTerminal;
    return prompts;
}

int outputWritten() {
    // fflush writes out what is still buffered, and ferror also catches an earlier write that
    // failed; the message then gives the cause that errno holds.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return exitcode::Done;
    const int error = errno;
    std::fprintf(stderr, "quilo: the answer could not be written: %s\n", std::strerror(error));
    return exitcode::Failed;
}

void reportError(const QString& message) {
    std::fprintf(stderr, "quilo: %s\n", qUtf8Printable(message));
}

} // namespace quilo
