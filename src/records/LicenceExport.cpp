/*
 * Turns licence records into spreadsheet bytes: a row of captions, then one row per record with
 * one cell for each column, picked by that column's index, all handed to writeCsv with the
 * separator.
 */
#include "records/LicenceExport.h"

#include "records/CsvTable.h"

namespace quilo {

QByteArray exportLicences(const QList<QStringList>& records, const QList<ExportColumn>& columns, QChar separator) {
    QList<QStringList> rows;
    // One row more than there are records, for the header.
    rows.reserve(records.size() + 1);
    QStringList header;
    for (const ExportColumn& column : columns)
        header.append(column.caption);
    rows.append(header);
    for (const QStringList& record : records) {
        QStringList row;
        row.reserve(columns.size());
        for (const ExportColumn& column : columns)
            row.append(record.value(column.value));
        rows.append(row);
    }
    return writeCsv(rows, separator);
}

} // namespace quilo
