/*
 * Copies the shared register's records into a licence file: the register is opened and reloaded,
 * each line is cleaned of stray line breaks, and the lines are joined with CRLF and saved through
 * a LineStore. Any Error on the way is reported and gives exitcode::Failed; otherwise the count
 * goes to standard output and outputWritten decides the exit code.
 */
#include "program/ExportCommand.h"

#include "core/app/CommandLine.h"
#include "core/files/LineStore.h"
#include "core/platform/Errors.h"
#include "core/records/LicenceLine.h"
#include "database/RegisterAccess.h"
#include "database/SharedRegister.h"
#include "program/ExitCodes.h"
#include "program/Terminal.h"

#include <QCoreApplication>

#include <cstdio>

namespace quilo {

int exportFromRegister(const CommandLine& commandLine, char* argv[]) {
    int coreArgc = 1;
    // Only the program name reaches Qt, so none of the command's own arguments can be read as a Qt
    // option.
    QCoreApplication core(coreArgc, argv);
    try {
        const std::unique_ptr<SharedRegister> shared =
            openSharedRegister(commandLine.databaseAddress, terminalPrompts());
        shared->reload();
        LineStore file;
        QStringList lines = shared->lines().toStringList();
        // A line break another tool wrote into a field cannot stand in a licence file.
        for (QString& line : lines) {
            if (line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')))
                line = joinFields(splitFields(line));
        }
        // Every line, the last one too, ends in CRLF: the lines "a" and "b" give "a\r\nb\r\n". A
        // register with no records gives an empty file, not a lone line break.
        file.setText(lines.isEmpty() ? QString() : lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n"));
        file.saveToFile(commandLine.transferFile);
        std::printf("%lld records written to %s\n", static_cast<long long>(lines.size()),
                    qUtf8Printable(commandLine.transferFile));
    } catch (const Error& error) {
        reportError(error.message());
        return exitcode::Failed;
    }
    return outputWritten();
}

} // namespace quilo
