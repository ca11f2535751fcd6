/*
 * Turns the rows of a spreadsheet table into licence records ready to append. Each constructor
 * collects the widest row's cell count and the register's product keys, then decides whether the
 * table has a licence file's shape, which chooses between mapping by header and mapping by
 * position. setFirstRowIsHeader passes a mapping to setMapping. setMapping drops fields that are
 * out of range or repeated, detects the formats of date columns that moved, and calls makeRows.
 * setDateFormat also ends in makeRows, which rebuilds every Row from the table, so include flags
 * set through setIncluded return to their first state after any remap or format change.
 */
#include "core/records/CsvImport.h"

#include "core/platform/TextRules.h"
#include "core/records/FieldCaptions.h"
#include "core/records/LicenceLine.h"

#include <algorithm>

namespace quilo {

namespace {

// Product keys are compared trimmed, with the letters A to Z folded.
QString keyOf(const QString& productKey) {
    // An empty result means the row has no key; init and makeRows skip it, so blank keys never
    // count as duplicates.
    return asciiLower(trimBlanks(productKey));
}

bool isBlankRow(const QStringList& cells) {
    // A row with no cells counts as blank too, since all_of holds on an empty range.
    return std::all_of(cells.begin(), cells.end(), [](const QString& cell) { return trimBlanks(cell).isEmpty(); });
}

// A control character other than tab, CR and LF (a line break becomes a blank): a NUL, say.
bool holdsControlCharacter(const QString& value) {
    return std::any_of(value.cbegin(), value.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        // DEL (0x7F) counts as a control character as well; tab, CR and LF do not, as record
        // preparation turns line breaks into blanks.
        return (u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n') || u == 0x7F;
    });
}

} // namespace

int CsvImport::fieldNamed(const QString& caption) {
    return fieldOfCaption(caption);
}

CsvImport::Mapping CsvImport::mapByHeader(const QStringList& header, int columns) {
    Mapping mapping;
    mapping.reserve(columns);
    for (int column = 0; column < columns; ++column)
        mapping.append(fieldNamed(header.value(column)));
    return mapping; // setMapping leaves the leftmost of two columns for one field
}

CsvImport::CsvImport(QList<QStringList> table, const LineList& existingLines, const DateFormat& dates,
                     const QDate& today, const QLocale& locale)
    : m_table(std::move(table)), m_dates(dates), m_today(today), m_locale(locale) {
    // The members are set before init, which needs the table to count columns.
    init(existingLines);
}

CsvImport::CsvImport(const CsvTable& table, const LineList& existingLines, const DateFormat& dates, const QDate& today,
                     const QLocale& locale)
    : m_table(table.rows), m_rowLines(table.rowLines), m_runawayQuote(table.runawayQuote), m_dates(dates),
      m_today(today), m_locale(locale) {
    init(existingLines);
}

void CsvImport::init(const LineList& existingLines) {
    for (const QStringList& row : std::as_const(m_table))
        m_columns = std::max(m_columns, int(row.size()));
    for (const QString& line : existingLines) {
        const QString key = keyOf(fieldAt(line, FieldProductKey));
        if (!key.isEmpty())
            m_existingKeys.insert(key);
    }
    // m_licenceShape must be known before setFirstRowIsHeader, which maps by position only when it
    // is set.
    m_licenceShape = looksLikeLicenceFile();
    setFirstRowIsHeader(!m_licenceShape);
}

bool CsvImport::looksLikeLicenceFile() const {
    if (m_table.isEmpty())
        return false;
    const QStringList& first = m_table.constFirst();
    if (std::any_of(first.begin(), first.end(), [](const QString& cell) { return fieldNamed(cell) != NoField; }))
        return false;
    // Only the first 100 rows are checked for sixteen cells.
    const qsizetype looked = std::min<qsizetype>(m_table.size(), 100);
    for (qsizetype row = 0; row < looked; ++row)
        if (m_table.at(row).size() < FieldCount)
            return false;
    // A licence line always has an end date; a header has a caption there.
    const QString end = first.at(FieldEndDate);
    if (tryTextToDate(end, m_today, m_dates).isValid())
        return true;
    // The register's own format is tried first, then each candidate format of the locale.
    const QList<DateFormat> formats = candidateDateFormats(m_locale);
    return std::any_of(formats.begin(), formats.end(),
                       [&](const DateFormat& format) { return tryTextToDate(end, m_today, format).isValid(); });
}

void CsvImport::setFirstRowIsHeader(bool header) {
    m_firstRowIsHeader = header;
    // Starting from the current mapping means a table without a header and without the licence
    // shape keeps the mapping it had.
    Mapping mapping = m_mapping;
    if (header) {
        mapping = mapByHeader(m_table.value(0), m_columns);
    } else if (m_licenceShape) {
        mapping.clear();
        for (int column = 0; column < m_columns; ++column)
            mapping.append(column < FieldCount ? column : NoField);
    }
    // The data rows changed: every date column is looked at anew.
    m_startDates.column = -1;
    m_endDates.column = -1;
    setMapping(mapping);
}

void CsvImport::setMapping(const Mapping& mapping) {
    m_mapping.clear();
    bool taken[FieldCount] = {};
    int columnOf[FieldCount];
    std::fill(std::begin(columnOf), std::end(columnOf), -1);
    for (int column = 0; column < m_columns; ++column) {
        const int field = mapping.value(column, NoField);
        // A field outside 0..FieldCount-1, or one an earlier column took, maps to no field; for
        // example {3, 3, 20} becomes {3, NoField, NoField}.
        if (field < 0 || field >= FieldCount || taken[field]) {
            m_mapping.append(NoField);
            continue;
        }
        taken[field] = true;
        columnOf[field] = column;
        m_mapping.append(field);
    }
    for (const auto& [field, dates] :
         {std::pair{FieldStartDate, &m_startDates}, std::pair{FieldEndDate, &m_endDates}}) {
        // A column that is unchanged keeps its chosen format; a new column, or one whose choices
        // were never filled, is detected again.
        if (dates->column != columnOf[field] || dates->choices.isEmpty()) {
            dates->column = columnOf[field];
            detectDates(*dates);
        }
    }
    makeRows();
}

CsvImport::DateColumn CsvImport::dateColumn(int field) const {
    if (field == FieldStartDate)
        return m_startDates;
    if (field == FieldEndDate)
        return m_endDates;
    return {};
}

bool CsvImport::setDateFormat(int field, const DateFormat& format) {
    DateColumn* dates = field == FieldStartDate ? &m_startDates : field == FieldEndDate ? &m_endDates : nullptr;
    if (!dates || !dates->choices.contains(format))
        return false;
    dates->format = format;
    makeRows();
    return true;
}

void CsvImport::detectDates(DateColumn& dates) const {
    dates.format = m_dates;
    // This fallback stays when the field has no column or none of its dates reads in any format.
    dates.choices = {m_dates};
    if (dates.column < 0)
        return;
    const QList<DateFormat> candidates = candidateDateFormats(m_locale);
    const auto reads = [this](const DateFormat& format, const QString& text) {
        return tryTextToDate(text, m_today, format).isValid();
    };
    // Every date of the column that some format reads; the others are refused whatever the
    // format.
    QStringList texts;
    for (qsizetype row = firstDataRow(); row < m_table.size(); ++row) {
        const QString text = m_table.at(row).value(dates.column);
        if (trimBlanks(text).isEmpty())
            continue;
        // Texts that no candidate reads are left out, so they cannot rule out every format.
        if (std::any_of(candidates.begin(), candidates.end(), [&](const DateFormat& f) { return reads(f, text); }))
            texts.append(text);
    }
    if (texts.isEmpty())
        return;

    // The licence file's own detection decides. The formats that fit the dates as well as it
    // (written with their separators, or else merely read) are the other readings.
    const DateFormat detected = detectDateFormat(texts, m_today, m_locale);
    QList<DateFormat> fitting;
    // The first pass asks that each text be written in the format; only when no format passes that
    // do formats that merely read every text count.
    for (const bool exact : {true, false}) {
        for (const DateFormat& format : candidates) {
            const bool fits = std::all_of(texts.cbegin(), texts.cend(), [&](const QString& text) {
                return exact ? format.isWrittenIn(text, m_today) : reads(format, text);
            });
            if (fits)
                fitting.append(format);
        }
        if (!fitting.isEmpty())
            break;
    }
    if (fitting.isEmpty()) {
        // No format reads them all (day-first and month-first dates mixed): each that reads
        // some of them, the one that reads most first (of two, the one whose separators
        // they use).
        struct Counted {
            qsizetype read = 0;
            qsizetype written = 0;
            DateFormat format;
        };
        QList<Counted> counted;
        for (const DateFormat& format : candidates) {
            Counted c{0, 0, format};
            for (const QString& text : std::as_const(texts)) {
                c.read += reads(format, text) ? 1 : 0;
                c.written += format.isWrittenIn(text, m_today) ? 1 : 0;
            }
            counted.append(c);
        }
        // The stable sort keeps the candidates' order among formats that read and write the same
        // counts.
        std::stable_sort(counted.begin(), counted.end(), [](const Counted& a, const Counted& b) {
            return a.read != b.read ? a.read > b.read : a.written > b.written;
        });
        for (const Counted& c : std::as_const(counted))
            if (c.read > 0)
                fitting.append(c.format);
    } else {
        // The detected format is put first even when it is not among the fitting ones.
        fitting.removeAll(detected);
        fitting.prepend(detected);
    }
    // One format for each way of reading the dates.
    dates.choices.clear();
    // A format that reads every text to the same dates as a kept one adds no new reading and is
    // dropped.
    for (const DateFormat& format : std::as_const(fitting)) {
        const bool same = std::any_of(dates.choices.cbegin(), dates.choices.cend(), [&](const DateFormat& kept) {
            return std::all_of(texts.cbegin(), texts.cend(), [&](const QString& text) {
                return tryTextToDate(text, m_today, kept) == tryTextToDate(text, m_today, format);
            });
        });
        if (!same)
            dates.choices.append(format);
    }
    // choices is never empty here: either the detected format was prepended, or some candidate
    // reads at least one text, since texts holds only readable texts and is not empty.
    dates.format = dates.choices.constFirst();
}

void CsvImport::makeRows() {
    m_rows.clear();
    QSet<QString> keys = m_existingKeys;
    for (int index = firstDataRow(); index < m_table.size(); ++index) {
        const QStringList& cells = m_table.at(index);
        if (isBlankRow(cells))
            continue;
        // Unmapped fields stay empty strings.
        QStringList values(FieldCount);
        for (int column = 0; column < m_columns; ++column)
            if (m_mapping.at(column) != NoField)
                values[m_mapping.at(column)] = cells.value(column);
        Row row;
        row.tableRow = index;
        row.controlCharacter = std::any_of(values.cbegin(), values.cend(), holdsControlCharacter);
        // Dates are read in their column's format and written in the register's.
        bool unread[FieldCount] = {};
        for (const DateColumn* dates : {&m_startDates, &m_endDates}) {
            if (dates->column < 0)
                continue;
            // The date column maps to the start or end date field, so field indexes values within
            // FieldCount.
            const int field = m_mapping.at(dates->column);
            if (trimBlanks(values.at(field)).isEmpty())
                continue;
            const QDate date = tryTextToDate(values.at(field), m_today, dates->format);
            if (date.isValid())
                values[field] = dateToText(date, m_dates);
            else
                unread[field] = true;
        }
        RecordEditor::Prepared prepared = RecordEditor::prepare(values, m_today, m_dates);
        row.refusal = prepared.refusal;
        // The editor's own refusal takes precedence; after it, an unread end date is reported
        // before an unread start date.
        if (row.refusal == RecordEditor::Refusal::None && unread[FieldEndDate])
            row.refusal = RecordEditor::Refusal::InvalidEndDate;
        if (row.refusal == RecordEditor::Refusal::None && unread[FieldStartDate])
            row.refusal = RecordEditor::Refusal::InvalidStartDate;
        // What the licence line will read back: trimmed, line breaks as blanks, dates in full.
        row.values = splitFields(joinFields(prepared.stored));
        const QString key = keyOf(row.values.at(FieldProductKey));
        if (!key.isEmpty()) {
            // keys grows with every earlier row, refused or not, so only later repeats are marked;
            // for example, "ABC" in one row and " abc " in a later row make the later one a
            // duplicate.
            row.duplicateKey = keys.contains(key);
            keys.insert(key);
        }
        // This is the first state that setMapping and setDateFormat restore.
        row.include = row.canBeIncluded() && !row.duplicateKey;
        m_rows.append(std::move(row));
    }
}

bool CsvImport::setIncluded(int row, bool include) {
    if (row < 0 || row >= m_rows.size())
        return false;
    Row& r = m_rows[row];
    // Unticking is always allowed; ticking needs a row the editor accepts with no control
    // character, whether or not its key is a duplicate.
    if (include && !r.canBeIncluded())
        return false;
    r.include = include;
    return true;
}

QStringList CsvImport::linesToAppend() const {
    QStringList lines;
    // Rows stay in table order because makeRows appends them as it walks the table.
    for (const Row& row : m_rows)
        if (row.include)
            lines.append(joinFields(row.values));
    return lines;
}

} // namespace quilo
