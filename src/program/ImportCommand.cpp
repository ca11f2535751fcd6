/*
 * Copies a licence file into a shared register. The register is opened and the file is checked to
 * exist. The file is then read on a second thread while the register connects, and its lines go to
 * importLines only after both have succeeded. An Error from any step becomes exitcode::Failed.
 */
#include "program/ImportCommand.h"

#include "core/app/CommandLine.h"
#include "core/platform/Errors.h"
#include "core/records/RecordStore.h"
#include "database/RegisterAccess.h"
#include "database/SharedRegister.h"
#include "program/ExitCodes.h"
#include "program/Terminal.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <future>

namespace quilo {

int importIntoRegister(const CommandLine& commandLine, char* argv[]) {
    int coreArgc = 1;
    QCoreApplication core(coreArgc, argv);
    try {
        const std::unique_ptr<SharedRegister> shared =
            openSharedRegister(commandLine.databaseAddress, terminalPrompts());
        LicenceFileStore file(commandLine.transferFile);
        // Checked before the read starts and before connect, so a missing file fails with a plain
        // message.
        if (!QFileInfo(commandLine.transferFile).isFile())
            throw FileError(commandLine.transferFile, FileProblem::System, QStringLiteral("No such file"));
        // The file is read while the register connects.
        auto read = std::async(std::launch::async, [&file] { file.reload(); });
        try {
            shared->connect();
        } catch (...) {
            // The reading thread holds file by reference, so it must finish before file is
            // destroyed while the exception unwinds.
            read.wait();
            throw;
        }
        // get rethrows an Error thrown by reload, so a file that cannot be read stops the import
        // here, before anything is copied.
        read.get();
        shared->importLines(file.lines().toStringList());
        std::printf("%lld records copied into %s\n", static_cast<long long>(file.count()),
                    qUtf8Printable(shared->where()));
    } catch (const Error& error) {
        reportError(error.message());
        return exitcode::Failed;
    }
    return outputWritten();
}

} // namespace quilo
