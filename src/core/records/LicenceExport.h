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

// What becomes of a cell that a spreadsheet would take for a formula.
enum class FormulaCells {
    AsTyped,     // written as it stands (a file for programs)
    Neutralised, // see spreadsheetSafeCell (a file for spreadsheet programs)
};

// A cell as a spreadsheet program opening a CSV file shows it as text: a value that begins
// with "=", "+", "-", "@", a tab or a carriage return gets an apostrophe in front, so that
// "=HYPERLINK(...)" or "@SUM(A1)" is never run as a formula. A plain number such as "-30" or
// "+1.5" stays as it is (it cannot be a formula). Every other value is returned unchanged.
QString spreadsheetSafeCell(const QString& value);

// The spreadsheet bytes of licence records (writeCsv): a header row of the columns'
// captions, then one row per record in the order given, each cell the record's value as it
// stands (a record too short for a column gives an empty cell), or made safe for a
// spreadsheet (`formulas`). The caller writes them with writeWholeFile, all-or-nothing.
QByteArray exportLicences(const QList<QStringList>& records, const QList<ExportColumn>& columns, QChar separator,
                          FormulaCells formulas = FormulaCells::AsTyped);

} // namespace quilo
