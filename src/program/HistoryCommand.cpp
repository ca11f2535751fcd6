/*
 * Prints one record's version history. A RecordEditor is loaded from the licence file in the data
 * folder, or from the shared register when an address is given. The one-based record number is
 * checked against the count, and the versions are turned into a report in the asked format and
 * written to standard output. Loading, the record check and the report each end with their own
 * exit code on failure.
 */
#include "program/HistoryCommand.h"

#include "core/app/CommandLine.h"
#include "core/lists/HistoryReport.h"
#include "core/platform/Clock.h"
#include "core/platform/Errors.h"
#include "core/platform/Paths.h"
#include "core/records/RecordEditor.h"
#include "database/RegisterAccess.h"
#include "program/ExitCodes.h"
#include "program/Terminal.h"

#include <QCoreApplication>

#include <cstdio>

namespace quilo {

int printRecordHistory(const CommandLine& commandLine, char* argv[]) {
    int coreArgc = 1;
    QCoreApplication core(coreArgc, argv);
    const SystemPaths paths(commandLine.dataFolder);
    const QString licenceFile = licenceFilePath(paths.dataFolder());
    RecordEditor editor(licenceFile);
    try {
        if (!commandLine.databaseAddress.isEmpty())
            editor.setStore(openRecordStore(commandLine.databaseAddress, licenceFile, terminalPrompts()));
        editor.load(SystemClock().today());
    } catch (const Error& error) {
        reportError(error.message());
        return exitcode::RecordsUnreadable;
    }
    // Record numbers are one-based: with 5 records, 5 is accepted and 6 refused, and historyOf
    // then gets the zero-based index.
    if (commandLine.record > editor.count()) {
        reportError(QStringLiteral("there is no record %1: the register holds %2.")
                        .arg(commandLine.record)
                        .arg(editor.count()));
        return exitcode::NoRecord;
    }
    QByteArray report;
    try {
        report = buildHistoryReport(editor.store().historyOf(commandLine.record - 1), commandLine.historyFormat);
    } catch (const Error& error) {
        reportError(error.message());
        return exitcode::Failed;
    }
    // The report is bytes and is written as they are; outputWritten then catches a write that
    // failed.
    std::fwrite(report.constData(), 1, size_t(report.size()), stdout);
    return outputWritten();
}

} // namespace quilo
