#pragma once

#include "platform/LocaleFormat.h"
#include "records/RecordEditor.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace quilo {

// Licence records taken from a spreadsheet table (readCsv), without any window: which
// column fills which of the sixteen fields, the records each data row gives, which of them
// repeat a product key, and the licence lines to append (RecordEditor::appendLines).
//
// The first row of the table is its header. A data row whose cells are all blank gives no
// record. A row gives the values of the mapped columns (a missing cell is empty), stored as
// the record editor stores a saved record: dates that convert are written in full in the
// licence file's date format, values are trimmed, and a line break inside a cell becomes a
// blank, since a licence line cannot hold one. A row the record editor would refuse to save
// (no vendor or e-mail address, an end date or start date that does not convert) is never
// appended.
class CsvImport {
public:
    // A column that fills no field.
    static constexpr int NoField = -1;
    // For each column of the table, from the left, the field it fills, or NoField.
    using Mapping = QList<int>;

    // The field a header caption names, or NoField: the captions of the licence window in
    // German or English (which the list window's captions are too), compared case-insensitively
    // with leading and trailing blanks ignored. The list's "Nr." / "No." names no field.
    static int fieldNamed(const QString& caption);

    // Each of `columns` columns mapped by its caption in `header`; when two columns name the
    // same field, the leftmost one fills it.
    static Mapping mapByHeader(const QStringList& header, int columns);

    struct Row {
        int tableRow = 0;       // its index in the table's rows (the header is 0)
        QStringList values;     // the sixteen values as the licence line will hold them
        bool duplicateKey = false; // its product key (not blank) is in the register or an earlier row
        RecordEditor::Refusal refusal = RecordEditor::Refusal::None; // why it cannot be appended
        bool include = false;   // appended; at first every row without a refusal or a duplicate key
    };

    // `existingLines` are the register's licence lines, `dates` the licence file's date format
    // (RecordEditor::dateFormat) and `today` places two-digit years. The columns are mapped
    // by the header.
    CsvImport(QList<QStringList> table, const QStringList& existingLines, const DateFormat& dates, const QDate& today);

    // The header's captions, and the number of columns (the longest row's cells).
    QStringList header() const { return m_table.value(0); }
    int columnCount() const { return m_columns; }
    // A cell of the table as read (empty where the row is shorter).
    QString cell(int tableRow, int column) const { return m_table.value(tableRow).value(column); }

    const Mapping& mapping() const { return m_mapping; }
    // Maps the columns anew (a column left out, or given a value that is no field, fills none;
    // of two columns for one field the leftmost fills it) and makes the rows anew, their
    // include flags back at their first state.
    void setMapping(const Mapping& mapping);

    const QList<Row>& rows() const { return m_rows; }
    // Ticks or unticks a row. A row with a refusal is never included: asked to include one,
    // or a row that does not exist, it returns false and changes nothing.
    bool setIncluded(int row, bool include);

    // The licence lines of the included rows, in the table's order, joined by joinFields.
    QStringList linesToAppend() const;

private:
    void makeRows();

    QList<QStringList> m_table;
    QSet<QString> m_existingKeys; // the register's product keys, as keyOf gives them
    DateFormat m_dates;
    QDate m_today;
    int m_columns = 0;
    Mapping m_mapping;
    QList<Row> m_rows;
};

} // namespace quilo
