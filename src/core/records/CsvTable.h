#pragma once

#include "core/files/TextFile.h"

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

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

// A quoted cell that took in lines which look like rows of their own: its opening quote is
// never closed (it takes the rest of the text), or it runs over more than one line break and
// most of the lines it took hold the separator. Such a quote is nearly always a mistake in
// the file, and the rows it swallowed are missing from the table.
struct CsvRunawayQuote {
    int row = 0;         // the table row (0 is the first) whose cell the quote opens
    int line = 0;        // the line of the text the quote stands in (1 is the first)
    int lines = 0;       // the line breaks inside the cell: how many lines it took in
    bool closed = false; // a later quote closed it
};

// What a spreadsheet file held: its rows of cells (rows may differ in length), the
// separator it was read with and the encoding of its bytes.
struct CsvTable {
    // Why a file is not read as a table at all.
    enum class Unreadable {
        No,
        Binary, // control characters all through it: not a text file
    };

    QList<QStringList> rows;
    // The line of the text each row begins on (1 is the first); what the user sees in an
    // editor, so that a row can be named.
    QList<int> rowLines;
    QChar separator = CsvSemicolon;
    TextEncoding encoding = TextEncoding::Utf8Bom;
    // UTF-16 recognised by its zero bytes, without a byte-order mark.
    bool unmarkedUtf16 = false;
    // The first quote that took in rows, if any.
    std::optional<CsvRunawayQuote> runawayQuote;
    Unreadable unreadable = Unreadable::No;
    int unreadableLine = 0; // the line of the first control character of a binary file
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

// The rows of decoded text with the line each begins on and the first runaway quote.
CsvTable parseCsvTable(const QString& text, QChar separator);

// Reads a spreadsheet file's bytes: decodes them as decodeText does (a byte-order mark for
// UTF-8 or UTF-16 LE/BE decides; else UTF-8 where the bytes are valid UTF-8, Windows-1252
// where not), finds the separator with detectCsvSeparator and splits the rows. Bytes
// without a mark whose every other byte is mostly zero are UTF-16 (little-endian when the
// zeros come second). Text in which more than one character in 50 (and at least 8) is a
// control character (other than tab, line feed, form feed and carriage return) or could not
// be decoded is binary: Unreadable::Binary, and no rows.
CsvTable readCsv(const QByteArray& bytes);

} // namespace quilo
