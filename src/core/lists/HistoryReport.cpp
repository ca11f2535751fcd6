/*
 * Turns the kept versions of one record into a printable report. For each entry, fieldChanges
 * gives the fields that differ between before and after, and these are written either as an
 * indented text block or as CSV rows, in the order the versions are given. buildHistoryReport
 * picks the writer and encodes the result as UTF-8.
 */
#include "core/lists/HistoryReport.h"

#include "core/records/CsvTable.h"
#include "core/records/LicenceFields.h"
#include "core/records/LicenceLine.h"

namespace quilo {

namespace {

QString fieldName(int field) {
    // FollowingText gets a name here; every other index takes its key from licenceField.
    return field == FollowingText ? QStringLiteral("moreFields") : QLatin1String(licenceField(field).key);
}

// A value in the text report: in double quotes (an inner one doubled), so that an empty value
// and blanks show.
QString quoted(const QString& value) {
    QString text = value;
    // Replaces on a copy, so the caller's value is left untouched. For example, a"b becomes
    // "a""b", and an empty value becomes "".
    return QLatin1Char('"') + text.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

QString textReport(const QList<HistoryEntry>& versions) {
    if (versions.isEmpty())
        return QStringLiteral("No changes are kept for this record.\n");
    QString out;
    for (const HistoryEntry& entry : versions) {
        if (!out.isEmpty())
            out += QLatin1Char('\n');
        // The ISO time with its T turned into a blank, then who and the kind, separated by two
        // blanks each.
        out += entry.when.toString(Qt::ISODate).replace(QLatin1Char('T'), QLatin1Char(' ')) + QLatin1String("  ") +
               entry.who + QLatin1String("  ") + changeKindWord(entry.kind) + QLatin1Char('\n');
        // Each changed field goes on its own line, indented four blanks, with its old and new
        // values quoted.
        for (const FieldChange& change : fieldChanges(entry.before, entry.after))
            out += QStringLiteral("    %1: %2 \u2192 %3\n")
                       .arg(fieldName(change.field), quoted(change.before), quoted(change.after));
    }
    return out;
}

QString csvReport(const QList<HistoryEntry>& versions) {
    const QLatin1String lineEnd("\r\n");
    QString out = QStringLiteral("when,who,kind,field,before,after") + lineEnd;
    for (const HistoryEntry& entry : versions) {
        // when and who pass through csvCell; the kind word goes in as it is.
        const QString head = QStringList{csvCell(entry.when.toString(Qt::ISODate), CsvComma),
                                         csvCell(entry.who, CsvComma), changeKindWord(entry.kind)}
                                 .join(CsvComma);
        const QList<FieldChange> changes = fieldChanges(entry.before, entry.after);
        // An entry with no changed field still gets one row, with field, before and after empty,
        // so every version appears in the CSV.
        if (changes.isEmpty())
            out += head + QLatin1String(",,,") + lineEnd;
        for (const FieldChange& change : changes)
            out += head + CsvComma + fieldName(change.field) + CsvComma + csvCell(change.before, CsvComma) + CsvComma +
                   csvCell(change.after, CsvComma) + lineEnd;
    }
    return out;
}

} // namespace

QByteArray buildHistoryReport(const QList<HistoryEntry>& versions, ReportFormat format) {
    // Any format other than Csv is written as text.
    return (format == ReportFormat::Csv ? csvReport(versions) : textReport(versions)).toUtf8();
}

} // namespace quilo
