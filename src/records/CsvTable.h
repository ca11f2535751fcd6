#pragma once

#include "platform/TextFile.h"

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

namespace quilo {

// Spreadsheet exchange in the comma-separated form of RFC 4180, with the separators the
// common spreadsheet programs use: ";" (the German default), "," and the tab.
//
// A cell is quoted when it holds the separator, a double quote, CR or LF; a quote inside it
// is doubled. Reading is lenient where spreadsheet programs are: a cell is quoted only when
// its first character is a quote, and then runs to the next quote that is not doubled
// (separators and line breaks inside it belong to the cell); characters behind the closing
// quote, up to the next separator or line end, are added to the cell as they stand; a quote
// that is never closed takes the rest of the text; a quote inside an unquoted cell is an
// ordinary character. CR LF, a lone LF and a lone CR each end a row, and so does the end of
// the text (a final line break is not needed). A separator at the end of a row adds an empty
// cell. A blank line (nothing but blanks, unquoted) is no row.

constexpr QChar CsvSemicolon = QLatin1Char(';');
constexpr QChar CsvComma = QLatin1Char(',');
constexpr QChar CsvTab = QLatin1Char('\t');

// What a spreadsheet file held: its rows of cells (the first is the header; rows may differ
// in length), the separator it was read with and the encoding of its bytes.
struct CsvTable {
    QList<QStringList> rows;
    QChar separator = CsvSemicolon;
    TextEncoding encoding = TextEncoding::Utf8Bom;
};

// One cell as written between separators: quoted (inner quotes doubled) when it holds the
// separator, a quote, CR or LF; else as it is.
QString csvCell(const QString& cell, QChar separator);

// The bytes of a spreadsheet file: UTF-8 with a byte-order mark (so that spreadsheet
// programs take it for UTF-8), each row's cells joined by the separator (";", "," or the
// tab), every row ended by CR LF. The caller puts the header in as the first row. A row of
// one blank cell is quoted, so that it does not read as a blank line; a row of no cells is
// one (and reads as no row).
QByteArray writeCsv(const QList<QStringList>& rows, QChar separator);

// The rows of decoded text split with a known separator, by the rules above.
QList<QStringList> parseCsv(const QString& text, QChar separator);

// The separator of decoded text, out of ";", "," and the tab. Each is tried on the first
// rows (up to 100); the header is the first row. A candidate that splits the header into
// at least two cells is consistent when at least half of the rows after the header (or
// every one, when there are none) have as many cells as the header. The consistent
// candidate with the most header cells wins; when none is consistent, the one with the
// most header cells. Ties go to ";", then ",", then the tab; a header that none of them
// splits gives ";".
QChar detectCsvSeparator(const QString& text);

// Reads a spreadsheet file's bytes: decodes them as decodeText does (a byte-order mark for
// UTF-8 or UTF-16 LE/BE decides; else UTF-8 where the bytes are valid UTF-8, Windows-1252
// where not), finds the separator with detectCsvSeparator and splits the rows.
CsvTable readCsv(const QByteArray& bytes);

} // namespace quilo
