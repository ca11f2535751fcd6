#pragma once

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

namespace quilo {

// One column of an export: which value of each record it shows, under which caption.
struct ExportColumn {
    // The index of the value in each record: a LicenceField, or an index behind the sixteen
    // fields where the caller puts a value of its own (the list window: the record's number).
    int value = 0;
    QString caption;
};

// The spreadsheet bytes of licence records (writeCsv): a header row of the columns'
// captions, then one row per record in the order given, each cell the record's value as it
// stands (a record too short for a column gives an empty cell). The caller writes them with
// writeWholeFile, all-or-nothing.
QByteArray exportLicences(const QList<QStringList>& records, const QList<ExportColumn>& columns, QChar separator);

} // namespace quilo
