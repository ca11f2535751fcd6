#pragma once

#include "core/files/LineList.h"
#include "core/platform/LocaleFormat.h"
#include "core/records/CsvTable.h"
#include "core/records/LicenceFormat.h"
#include "core/records/RecordEditor.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace quilo {

// Licence records taken from a spreadsheet table (readCsv), without any window: whether its
// first row is a header, which column fills which of the sixteen fields, how each date
// column writes its dates, the records each data row gives, which of them repeat a product
// key, and the licence lines to append (RecordEditor::appendLines).
//
// The first row is a header unless the table has a licence file's shape: none of the first
// row's cells names a field, every row (of the first 100) has sixteen cells, and the first
// row's fifth cell (the end date) reads as a date. Such a table is mapped by position, as
// the licence file orders its fields; any other by its header's captions.
//
// A data row whose cells are all blank gives no record. A row gives the values of the mapped
// columns (a missing cell is empty), stored as the record editor stores a saved record:
// values are trimmed and a line break inside a cell becomes a blank, since a licence line
// cannot hold one. Dates are read in their column's format and written in full in the
// register's date format. A row the record editor would refuse to save (no vendor or e-mail
// address, an end date or start date that does not convert), a date that does not read in
// its column's format and a value that holds a control character (a NUL, say) are never
// appended.
class CsvImport {
public:
    // A column that fills no field.
    static constexpr int NoField = -1;
    // For each column of the table, from the left, the field it fills, or NoField.
    using Mapping = QList<int>;

    // The field a header caption names, or NoField: the captions of the licence window in
    // English or any language built in (fieldOfCaption), which the list window's captions
    // are too. The list's "Nr." / "No." names no field.
    static int fieldNamed(const QString& caption);

    // Each of `columns` columns mapped by its caption in `header`; when two columns name the
    // same field, the leftmost one fills it.
    static Mapping mapByHeader(const QStringList& header, int columns);

    struct Row {
        int tableRow = 0;          // its index in the table's rows (0 is the first row)
        QStringList values;        // the sixteen values as the licence line will hold them
        bool duplicateKey = false; // its product key (not blank) is in the register or an earlier row
        RecordEditor::Refusal refusal = RecordEditor::Refusal::None; // why it cannot be appended
        bool controlCharacter = false; // a value holds a control character: it cannot be appended
        bool include = false;          // appended; at first every row that can be, without a duplicate key
        bool canBeIncluded() const { return refusal == RecordEditor::Refusal::None && !controlCharacter; }
    };

    // How the column that fills a date field writes its dates.
    struct DateColumn {
        int column = -1;   // the column that fills the field; -1 when none does
        DateFormat format; // the format its dates are read in
        // The formats that read its dates, each reading them differently, the chosen one
        // first: more than one when the dates alone do not tell day and month apart.
        QList<DateFormat> choices;
        bool ambiguous() const { return choices.size() > 1; }
    };

    // `existingLines` are the register's licence lines, `dates` the register's date format
    // (RecordEditor::dateFormat), `today` places two-digit years and `locale` is the one
    // whose short date format a date column's detection tries first (detectDateFormat).
    CsvImport(QList<QStringList> table, const LineList& existingLines, const DateFormat& dates, const QDate& today,
              const QLocale& locale = QLocale());
    // The same from a table read from a file, which also knows the lines its rows begin on and
    // what went wrong in reading it.
    CsvImport(const CsvTable& table, const LineList& existingLines, const DateFormat& dates, const QDate& today,
              const QLocale& locale = QLocale());

    // Whether the first row is a header (and so no record), and whether the table has a
    // licence file's shape.
    bool firstRowIsHeader() const { return m_firstRowIsHeader; }
    bool hasLicenceFileShape() const { return m_licenceShape; }
    // Takes the first row as the header or as data. A header maps the columns by its
    // captions; without one, a table of a licence file's shape is mapped by position, any
    // other keeps its mapping.
    void setFirstRowIsHeader(bool header);

    // The header's captions (none when the first row is data), and the number of columns
    // (the longest row's cells).
    QStringList header() const { return m_firstRowIsHeader ? m_table.value(0) : QStringList(); }
    int columnCount() const { return m_columns; }
    // A cell of the table as read (empty where the row is shorter).
    QString cell(int tableRow, int column) const { return m_table.value(tableRow).value(column); }
    // The line of the file a table row begins on (1 is the first).
    int fileLine(int tableRow) const { return m_rowLines.value(tableRow, tableRow + 1); }
    // The first quote that took in rows when the file was read.
    const std::optional<CsvRunawayQuote>& runawayQuote() const { return m_runawayQuote; }

    const Mapping& mapping() const { return m_mapping; }
    // Maps the columns anew (a column left out, or given a value that is no field, fills none;
    // of two columns for one field the leftmost fills it) and makes the rows anew, their
    // include flags back at their first state. A date field whose column changed has its
    // format detected anew.
    void setMapping(const Mapping& mapping);

    // The column of FieldStartDate or FieldEndDate and its format; for another field, none.
    DateColumn dateColumn(int field) const;
    // Reads the date field's column in `format`, one of its choices: the rows are made anew.
    // False, changing nothing, for a format that is not among them.
    bool setDateFormat(int field, const DateFormat& format);

    const QList<Row>& rows() const { return m_rows; }
    // Ticks or unticks a row. A row that cannot be appended is never included: asked to
    // include one, or a row that does not exist, it returns false and changes nothing.
    bool setIncluded(int row, bool include);

    // The licence lines of the included rows, in the table's order, joined by joinFields.
    QStringList linesToAppend() const;

private:
    void init(const LineList& existingLines);
    bool looksLikeLicenceFile() const;
    int firstDataRow() const { return m_firstRowIsHeader ? 1 : 0; }
    // Decides the format of the date field's column from all its dates.
    void detectDates(DateColumn& dates) const;
    void makeRows();

    QList<QStringList> m_table;
    QList<int> m_rowLines;
    std::optional<CsvRunawayQuote> m_runawayQuote;
    QSet<QString> m_existingKeys; // the register's product keys, as keyOf gives them
    DateFormat m_dates;
    QDate m_today;
    QLocale m_locale;
    int m_columns = 0;
    bool m_firstRowIsHeader = true;
    bool m_licenceShape = false;
    Mapping m_mapping;
    DateColumn m_startDates;
    DateColumn m_endDates;
    QList<Row> m_rows;
};

} // namespace quilo
