/*
 * Builds the bytes of a spreadsheet export: a header of column captions and one row per record.
 * Each cell may get a prefix so that spreadsheet programs do not evaluate it. The rows are then
 * handed to writeCsv.
 */
#include "core/records/LicenceExport.h"

#include "core/records/CsvTable.h"

#include <QRegularExpression>

namespace quilo {

QString spreadsheetSafeCell(const QString& value) {
    if (value.isEmpty())
        return value;
    const QChar first = value.front();
    const bool formulaLike = first == QLatin1Char('=') || first == QLatin1Char('+') || first == QLatin1Char('-') ||
                             first == QLatin1Char('@') || first == QLatin1Char('\t') || first == QLatin1Char('\r');
    if (!formulaLike)
        return value;
    // A sign followed by digits, with optional further digit groups after "." or ",": "-30",
    // "+1.5" and "-1.234,5" stay as they are, while "-A1" gets the prefix.
    static const QRegularExpression plainNumber(QStringLiteral("^[+-][0-9]+([.,][0-9]+)*$"));
    if (plainNumber.match(value).hasMatch())
        return value;
    // The apostrophe makes the cell text: "=SUM(A1)" is written as "'=SUM(A1)".
    return QLatin1Char('\'') + value;
}

QByteArray exportLicences(const QList<QStringList>& records, const QList<ExportColumn>& columns, QChar separator,
                          FormulaCells formulas) {
    QList<QStringList> rows;
    rows.reserve(records.size() + 1);
    QStringList header;
    for (const ExportColumn& column : columns)
        header.append(column.caption);
    rows.append(header);
    for (const QStringList& record : records) {
        QStringList row;
        row.reserve(columns.size());
        for (const ExportColumn& column : columns) {
            // value() gives an empty string for an index past the record's end, so a short record,
            // or a column index the caller did not fill, comes out as a blank cell.
            const QString value = record.value(column.value);
            row.append(formulas == FormulaCells::Neutralised ? spreadsheetSafeCell(value) : value);
        }
        rows.append(row);
    }
    return writeCsv(rows, separator);
}

} // namespace quilo
