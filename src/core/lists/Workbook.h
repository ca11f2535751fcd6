#pragma once

#include "core/platform/Errors.h"
#include "core/platform/LocaleFormat.h"
#include "core/platform/NumberText.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>

namespace quilo {

// A spreadsheet file (.xlsx) of licence records whose cells carry their type, so that a
// spreadsheet program shows them as they were meant: texts stay texts (leading zeros of a
// postcode, a product key that begins with "=", "+", "-" or "@" is never a formula), dates
// are dates and numbers are numbers.

// What a column's cells are.
enum class CellKind {
    Text,        // always a text cell
    Date,        // a date cell when the text reads as a date in the register's format, else text
    Decimal,     // a number (two decimals shown) when the text reads as a number, else text
    WholeNumber, // a whole number when the text reads as one, else text
};

struct WorkbookColumn {
    QString caption; // the header cell
    CellKind kind = CellKind::Text;
};

// How texts are read as dates and numbers: the register's date format (and today, for
// two-digit years) and the decimal mark the register writes its prices with (detectDecimalMark).
struct CellReading {
    DateFormat dates;
    QDate today;
    DecimalMark prices = decimalMarkOf();
};

// A text longer than a spreadsheet cell holds (32,767 characters): the workbook is not
// written rather than cut short.
class CellTooLongError : public Error {
public:
    CellTooLongError(int row, QString caption);
    int row() const { return m_row; } // the data row, from 1
    const QString& caption() const { return m_caption; }
    QString message() const override;

private:
    int m_row;
    QString m_caption;
};

// The most characters a cell of a spreadsheet holds.
constexpr int MaxCellCharacters = 32767;

// The bytes of an .xlsx file with one sheet named `sheetName`: a bold header row of the
// columns' captions (frozen, with a filter), then `rowCount` rows; `cells(row, texts)`
// fills `texts` with the row's texts, one per column (missing ones are empty cells). A
// value is written trimmed of blanks, as the window shows it. Dates are shown in the
// register's date format, prices with the register's decimal mark. Throws CellTooLongError,
// or FileError when the temporary file cannot be written.
QByteArray buildWorkbook(const QList<WorkbookColumn>& columns, int rowCount,
                         const std::function<void(int row, QStringList& texts)>& cells, const CellReading& reading,
                         const QString& sheetName);

// The number format of a spreadsheet for a date pattern such as "dd.MM.yyyy" ("dd.mm.yyyy");
// texts other than the day, month and year letters are quoted.
QString spreadsheetDateFormat(const QString& datePattern);

} // namespace quilo
