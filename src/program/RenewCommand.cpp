/*
 * Renews one record from the command line without a window. It loads the records through a
 * RecordEditor, either from a shared register or from the licence file under the data folder's
 * lock and the file's write lock, and checks the record number. It then takes the renewal that
 * proposeRenewal offers for the record's fields, replaces its start, end, price and product key
 * with any values given, and saves the result as one change marked ChangeKind::Renewed. The
 * unique_ptrs hold both locks until the function returns, so the locks cover the load and the
 * save.
 */
#include "program/RenewCommand.h"

#include "core/app/CommandLine.h"
#include "core/files/TextFile.h"
#include "core/platform/Clock.h"
#include "core/platform/Errors.h"
#include "core/platform/InstanceLock.h"
#include "core/platform/Paths.h"
#include "core/platform/TextRules.h"
#include "core/records/LicenceLine.h"
#include "core/records/RecordEditor.h"
#include "core/records/Renewal.h"
#include "core/settings/SettingsFile.h"
#include "database/RegisterAccess.h"
#include "program/ExitCodes.h"
#include "program/Terminal.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

#include <cstdio>
#include <memory>

namespace quilo {

namespace {

// A date given on the command line: in the register's date format, or as yyyy-MM-dd.
QDate givenDate(const QString& text, const QDate& today, const DateFormat& dates) {
    // Only text shaped exactly like dddd-dd-dd takes the ISO path. Text such as 2025-13-01 matches
    // and gives an invalid date rather than being tried in the register's format.
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QString trimmed = text.trimmed();
    if (iso.match(trimmed).hasMatch())
        return QDate::fromString(trimmed, Qt::ISODate);
    // Any other text goes to tryTextToDate with today and the register's format; the caller treats
    // an invalid result as unreadable.
    return tryTextToDate(trimmed, today, dates);
}

} // namespace

int renewRecordOnce(const CommandLine& commandLine, char* argv[]) {
    int coreArgc = 1;
    QCoreApplication core(coreArgc, argv);
    const SystemPaths paths(commandLine.dataFolder);
    const QDate today = SystemClock().today();
    const QString dataFolder = paths.dataFolder();
    const QString licenceFile = licenceFilePath(dataFolder);
    RecordEditor editor(licenceFile);
    // The licence file is changed only by the one program that holds the data folder's lock.
    std::unique_ptr<InstanceLock> folderLock;
    std::unique_ptr<FileWriteLock> fileLock;
    try {
        // A shared register takes neither lock here and uses no file history settings.
        if (!commandLine.databaseAddress.isEmpty()) {
            editor.setStore(openRecordStore(commandLine.databaseAddress, licenceFile, terminalPrompts()));
        } else if (QDir(dataFolder).exists()) {
            folderLock = std::make_unique<InstanceLock>(dataFolder);
            // Only Acquired goes on; the two other outcomes return with their own exit codes
            // before any record is read.
            switch (folderLock->tryAcquire()) {
            case InstanceLock::Acquired:
                break;
            case InstanceLock::HeldByOther:
                reportError(QStringLiteral("another Quilo works on %1: renew the record in its window, or close "
                                           "it first.")
                                .arg(QDir::toNativeSeparators(dataFolder)));
                return exitcode::AlreadyRunning;
            case InstanceLock::Unavailable:
                reportError(lockUnavailableText(folderLock->filePath(), folderLock->reason()));
                return exitcode::NoLock;
            }
            // As at the window's start, this lock refuses another program that works on the same
            // licence file even while holding a different folder's lock.
            fileLock = std::make_unique<FileWriteLock>(licenceFile);
            if (!fileLock->tryLock()) {
                reportError(QStringLiteral("another Quilo works on the license file %1.")
                                .arg(QDir::toNativeSeparators(licenceFile)));
                return exitcode::AlreadyRunning;
            }
            // The history beside the licence file is kept as the settings say.
            const Settings settings = SettingsStore(settingsFilePath(dataFolder)).load();
            editor.setFileHistory(settings.historyKept, settings.historyYears);
        }
        // On the licence file, loading comes after both locks, so no other program changes the
        // file between this read and the save.
        editor.load(today);
    } catch (const Error& error) {
        reportError(error.message());
        return exitcode::RecordsUnreadable;
    }
    // --renew 3 edits index 2; with only 2 records it ends with NoRecord.
    const int index = commandLine.record - 1;
    if (index >= editor.count()) {
        reportError(QStringLiteral("there is no record %1: the register holds %2.")
                        .arg(commandLine.record)
                        .arg(editor.count()));
        return exitcode::NoRecord;
    }

    // What the renewal dialog would propose, with what was given in its place.
    const DateFormat& dates = editor.dateFormat();
    QStringList values = splitFields(editor.store().get(index));
    // A line with fewer fields is padded with empty strings up to FieldCount, and a longer one is
    // cut, so every field index below can be read.
    values.resize(FieldCount);
    const std::optional<RenewalTerms> proposal = proposeRenewal(values, today, dates);
    // No proposal means the end date cannot be read; nothing has been written yet.
    if (!proposal) {
        reportError(QStringLiteral("record %1: the end date '%2' is not a date, and a renewal starts from it. Correct "
                                   "the end date first.")
                        .arg(commandLine.record)
                        .arg(trimBlanks(values.at(FieldEndDate))));
        return exitcode::Failed;
    }
    RenewalTerms terms = *proposal;
    const CommandLine::Renewal& given = commandLine.renewal;
    // One loop handles both dates. Each tuple pairs the optional text with the field of terms it
    // replaces and with the option name used in the message. An option that was not given keeps
    // the proposed date.
    for (const auto& [text, date, name] :
         {std::tuple{given.start, &terms.start, "--start"}, std::tuple{given.end, &terms.end, "--end"}}) {
        if (!text)
            continue;
        *date = givenDate(*text, today, dates);
        if (!date->isValid()) {
            reportError(QStringLiteral("%1: '%2' is not a date; write it as %3 or yyyy-MM-dd.")
                            .arg(QLatin1String(name), *text, dates.pattern()));
            // A date that does not read is a command-line mistake, so it ends with exitcode::Usage
            // before anything is saved.
            return exitcode::Usage;
        }
    }
    // This is checked after both replacements, so an --end given alone is compared with the
    // proposed start. With a proposed start of 2025-03-01, --end 2025-02-28 is refused; equal
    // dates pass.
    if (terms.end < terms.start) {
        reportError(QStringLiteral("the end date %1 lies before the start date %2.")
                        .arg(dateToText(terms.end, dates), dateToText(terms.start, dates)));
        return exitcode::Usage;
    }
    // A given price or product key is taken without any check, and an empty one replaces the
    // proposed value.
    if (given.price)
        terms.price = *given.price;
    if (given.productKey)
        terms.productKey = *given.productKey;

    try {
        // The editor is moved to the record and the change is noted before save, which gets the
        // fields that renewedValues builds from the old values and terms.
        editor.moveTo(index);
        editor.noteNextChange(ChangeKind::Renewed);
        const RecordEditor::Refusal refusal = editor.save(renewedValues(values, terms, dates), today);
        if (refusal == RecordEditor::Refusal::Incomplete) {
            reportError(QStringLiteral("record %1 cannot be saved: its vendor or e-mail address is blank.")
                            .arg(commandLine.record));
            return exitcode::Failed;
        }
        // Every refusal other than Incomplete is reported as a start date that is not a date.
        if (refusal != RecordEditor::Refusal::None) {
            reportError(
                QStringLiteral("record %1 cannot be saved: its start date is not a date.").arg(commandLine.record));
            return exitcode::Failed;
        }
    } catch (const Error& error) {
        reportError(error.message());
        return exitcode::Failed;
    }
    // The renewal is saved: a history that could not be written is said, and the exit code
    // stays a success (running the command again would renew the record twice).
    if (const std::optional<FileError> problem = editor.takeHistoryProblem())
        reportError(QStringLiteral("the renewal is saved, but it could not be added to the history of changes: %1")
                        .arg(problem->message()));
    // The dates are shown in the register's format, and the price and product key are printed
    // trimmed of blanks.
    std::printf("Record %d renewed: %s to %s, price %s, product key %s\n", commandLine.record,
                qUtf8Printable(dateToText(terms.start, dates)), qUtf8Printable(dateToText(terms.end, dates)),
                qUtf8Printable(trimBlanks(terms.price)), qUtf8Printable(trimBlanks(terms.productKey)));
    return outputWritten();
}

} // namespace quilo
