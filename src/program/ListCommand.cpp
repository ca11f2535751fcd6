/*
 * Prints a licence report, or writes it to the --output file. The records come from the licence
 * file or the shared register through a RecordEditor. The report is built for the kind, days and
 * format asked, and each end date that cannot be read is named on standard error without stopping
 * the list. Records that cannot be loaded give exitcode::RecordsUnreadable; a report or file that
 * cannot be made gives exitcode::Failed.
 */
#include "program/ListCommand.h"

#include "core/app/CommandLine.h"
#include "core/files/TextFile.h"
#include "core/lists/LicenceReport.h"
#include "core/platform/Clock.h"
#include "core/platform/Errors.h"
#include "core/platform/Paths.h"
#include "core/records/RecordEditor.h"
#include "core/settings/SettingsFile.h"
#include "database/RegisterAccess.h"
#include "program/ExitCodes.h"
#include "program/Terminal.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>
#include <unistd.h>

namespace quilo {

int printLicenceList(const CommandLine& commandLine, char* argv[]) {
    // A spreadsheet file is bytes for a program, not for a terminal.
    if (commandLine.listFormat == ReportFormat::Xlsx && commandLine.listOutput.isEmpty() && ::isatty(STDOUT_FILENO)) {
        std::fprintf(stderr, "quilo: an .xlsx file is not shown on a terminal: add --output FILE, or send standard "
                             "output to a file (> list.xlsx).\n");
        return exitcode::Usage;
    }
    int coreArgc = 1;
    QCoreApplication core(coreArgc, argv);
    const SystemPaths paths(commandLine.dataFolder);
    const QDate today = SystemClock().today();
    const QString licenceFile = licenceFilePath(paths.dataFolder());
    RecordEditor editor(licenceFile);
    try {
        if (!commandLine.databaseAddress.isEmpty())
            editor.setStore(openRecordStore(commandLine.databaseAddress, licenceFile, terminalPrompts()));
        editor.load(today); // finds the file's date format, as the window does
    } catch (const Error& error) {
        reportError(error.message());
        return exitcode::RecordsUnreadable;
    }
    LicenceReport report;
    try {
        // A calendar's alarms go off the register's warning days before each end date.
        CalendarStamp calendar{DefaultWarnDays, QDateTime::currentDateTimeUtc()};
        if (commandLine.listFormat == ReportFormat::Ics)
            calendar.warnDays = SettingsStore(settingsFilePath(paths.dataFolder())).load().warnDays;
        report = buildLicenceReport(editor.store().lines(), commandLine.listKind, today, commandLine.listDays,
                                    editor.dateFormat(), commandLine.listFormat, calendar);
    } catch (const Error& error) {
        reportError(error.message());
        return exitcode::Failed;
    }
    // Unreadable dates are only warnings: the report is still written, and the exit code does not
    // depend on them.
    for (const UnreadableEndDate& record : report.unreadable)
        std::fprintf(stderr, "quilo: record %d: '%s' is not a valid date\n", record.record,
                     qUtf8Printable(record.text));
    if (!commandLine.listOutput.isEmpty()) {
        try {
            writeWholeFile(commandLine.listOutput, report.bytes);
        } catch (const Error& error) {
            reportError(error.message());
            return exitcode::Failed;
        }
        // A file answer returns Done directly: a failed write arrives as the Error caught above,
        // and nothing was printed on standard output that would need checking.
        return exitcode::Done;
    }
    std::fwrite(report.bytes.constData(), 1, size_t(report.bytes.size()), stdout);
    return outputWritten();
}

} // namespace quilo
