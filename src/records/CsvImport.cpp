/*
 * Turns a spreadsheet table into licence records ready to append. The constructor measures the
 * widest row, gathers the register's product keys and maps the columns by the header. setMapping
 * cleans a mapping and makeRows rebuilds every row from it: each row is checked by RecordEditor,
 * its values are normalised through a join and split round trip, and product keys already seen in
 * the register or an earlier row are marked. setIncluded changes only the include flags that
 * linesToAppend reads, and any later setMapping discards them.
 */
#include "records/CsvImport.h"

#include "platform/TextRules.h"
#include "records/LicenceLine.h"

#include <algorithm>

namespace quilo {

namespace {

// The licence window's captions of the sixteen fields, in field order.
const char* const GermanCaptions[FieldCount] = {
    "Hersteller/Vertrieb", "Strasse/Hausnummer", "Email", "Lizenzdatum", "Lizenzende", "Software",
    "Land", "Webseite", "Plz", "Stadt", "Tel", "Fax", "Preis", "Nutzeranzahl", "Lizenznehmer", "Product Key",
};
// fieldNamed tries both lists, so a header written in either language maps to the same field.
const char* const EnglishCaptions[FieldCount] = {
    "Manufacturer/Vendor", "Address", "Email", "License date", "Expiration date", "Software",
    "Country", "Website", "Zip", "City", "Tel", "Fax", "Price", "Number of users", "License holder", "Product Key",
};

// Product keys are compared trimmed, with the letters A to Z folded.
QString keyOf(const QString& productKey) {
    // A blank product key gives an empty key, which callers skip, so blank keys never count as
    // duplicates.
    return asciiLower(trimBlanks(productKey));
}

bool isBlankRow(const QStringList& cells) {
    // A row with no cells counts as blank as well, since all_of is true on an empty range.
    return std::all_of(cells.begin(), cells.end(), [](const QString& cell) { return trimBlanks(cell).isEmpty(); });
}

} // namespace

int CsvImport::fieldNamed(const QString& caption) {
    const QString name = trimBlanks(caption);
    // Fields are tried in order, German before English for each; the first match wins.
    for (int field = 0; field < FieldCount; ++field)
        for (const char* known : {GermanCaptions[field], EnglishCaptions[field]})
            if (name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
                return field;
    return NoField;
}

CsvImport::Mapping CsvImport::mapByHeader(const QStringList& header, int columns) {
    Mapping mapping;
    mapping.reserve(columns);
    for (int column = 0; column < columns; ++column)
        mapping.append(fieldNamed(header.value(column)));
    return mapping; // setMapping leaves the leftmost of two columns for one field
}

CsvImport::CsvImport(QList<QStringList> table, const QStringList& existingLines, const DateFormat& dates,
                     const QDate& today)
    : m_table(std::move(table)), m_dates(dates), m_today(today) {
    for (const QStringList& row : std::as_const(m_table))
        m_columns = std::max(m_columns, int(row.size()));
    for (const QString& line : existingLines) {
        const QString key = keyOf(fieldAt(line, FieldProductKey));
        if (!key.isEmpty())
            m_existingKeys.insert(key);
    }
    // The header mapping still goes through setMapping, which drops repeated fields and builds the
    // rows.
    setMapping(mapByHeader(header(), m_columns));
}

void CsvImport::setMapping(const Mapping& mapping) {
    m_mapping.clear();
    bool taken[FieldCount] = {};
    for (int column = 0; column < m_columns; ++column) {
        const int field = mapping.value(column, NoField);
        // For example, the mapping {5, 5, 20} becomes {5, NoField, NoField}: the second 5 is
        // already taken and 20 is out of range. Columns beyond the given mapping's length fill
        // nothing.
        if (field < 0 || field >= FieldCount || taken[field]) {
            m_mapping.append(NoField);
            continue;
        }
        taken[field] = true;
        m_mapping.append(field);
    }
    makeRows();
}

void CsvImport::makeRows() {
    m_rows.clear();
    // This is a copy, so keys from earlier rows count as duplicates without changing the
    // register's set, and each new mapping starts again from the register alone.
    QSet<QString> keys = m_existingKeys;
    // Index 0 is the header.
    for (int index = 1; index < m_table.size(); ++index) {
        const QStringList& cells = m_table.at(index);
        if (isBlankRow(cells))
            continue;
        // Sixteen empty strings, so fields no column fills stay empty.
        QStringList values(FieldCount);
        for (int column = 0; column < m_columns; ++column)
            if (m_mapping.at(column) != NoField)
                values[m_mapping.at(column)] = cells.value(column);
        Row row;
        row.tableRow = index;
        // check sees the cell values as read, while the stored values below are what gets
        // appended.
        row.refusal = RecordEditor::check(values, m_today, m_dates);
        // What the licence line will read back: trimmed, line breaks as blanks, dates in full.
        row.values = splitFields(joinFields(RecordEditor::storedValues(values, m_today, m_dates)));
        const QString key = keyOf(row.values.at(FieldProductKey));
        if (!key.isEmpty()) {
            // The first row with a key is not marked; only later rows with the same key are.
            row.duplicateKey = keys.contains(key);
            keys.insert(key);
        }
        // A duplicate can still be ticked later through setIncluded, but a refused row cannot.
        row.include = row.refusal == RecordEditor::Refusal::None && !row.duplicateKey;
        m_rows.append(std::move(row));
    }
}

bool CsvImport::setIncluded(int row, bool include) {
    if (row < 0 || row >= m_rows.size())
        return false;
    Row& r = m_rows[row];
    // Unticking is always allowed.
    if (include && r.refusal != RecordEditor::Refusal::None)
        return false;
    r.include = include;
    return true;
}

QStringList CsvImport::linesToAppend() const {
    QStringList lines;
    for (const Row& row : m_rows)
        if (row.include)
            lines.append(joinFields(row.values));
    return lines;
}

} // namespace quilo
