/*
 * Writes the licence report for the command line. buildLicenceReport chooses the line indexes to
 * list by kind, reading end dates through LicenceFormat and expiryState, and puts the Expiring
 * list in order of end date. It then passes the indexes to one writer per format. The text, CSV,
 * JSON and spreadsheet writers split each line only as they write it, using shownValues with lists
 * that are reused. The calendar format goes to buildCalendar, whose skipped indexes become
 * unreadable entries. Terminal widths in the text table come from cellsOf, which uses isWide and
 * the character category.
 */
#include "core/lists/LicenceReport.h"

#include "core/lists/CalendarFile.h"
#include "core/lists/ListTotals.h"
#include "core/lists/Workbook.h"

#include "core/platform/TextRules.h"
#include "core/records/CsvTable.h"
#include "core/records/Expiry.h"
#include "core/records/LicenceFormat.h"
#include "core/records/LicenceLine.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace quilo {

namespace {

// The columns of the text table: a heading and the field it shows (-1: the record number).
struct TextColumn {
    const char* heading;
    int field;
};
const TextColumn TextColumns[] = {
    {"Record", -1},        {"Software", FieldSoftware}, {"Expires", FieldEndDate},   {"Vendor", FieldVendor},
    {"Price", FieldPrice}, {"Users", FieldUsers},       {"Licensee", FieldLicensee},
};
constexpr int TextColumnCount = int(std::size(TextColumns));

// The sixteen values of a line as the window shows them: trimmed, a missing field empty.
// `scratch` takes the split fields; `values` is filled.
void shownValues(const QString& line, QStringList& scratch, QStringList& values) {
    // scratch and values keep their capacity from one call to the next. values is resized to
    // FieldCount, so every field index exists even when the line holds fewer fields.
    splitFields(FieldSeparator, line, scratch);
    values.resize(FieldCount);
    for (int f = 0; f < FieldCount; ++f)
        values[f] = f < scratch.size() ? trimBlanks(scratch.at(f)) : QString();
}

// The widest a column of the text table grows: a longer value is cut, ending with "…".
constexpr qsizetype MaxColumnWidth = 40;

// Characters that East Asian Width calls Wide or Fullwidth: a terminal gives each two cells.
bool isWide(char32_t c) {
    // The ranges are in ascending order and do not overlap, as the binary search below needs; a
    // new range must keep that order.
    static const char32_t ranges[][2] = {
        {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},   {0x23F0, 0x23F0},
        {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267F, 0x267F},
        {0x2693, 0x2693},   {0x26A1, 0x26A1},   {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},
        {0x26CE, 0x26CE},   {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
        {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},
        {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},
        {0x27B0, 0x27B0},   {0x27BF, 0x27BF},   {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},
        {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
        {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},
        {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4}, {0x17000, 0x18CFF}, {0x1AFF0, 0x1B2FF},
        {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F202},
        {0x1F210, 0x1F23B}, {0x1F240, 0x1F248}, {0x1F250, 0x1F251}, {0x1F260, 0x1F265}, {0x1F300, 0x1F320},
        {0x1F32D, 0x1F335}, {0x1F337, 0x1F37C}, {0x1F37E, 0x1F393}, {0x1F3A0, 0x1F3CA}, {0x1F3CF, 0x1F3D3},
        {0x1F3E0, 0x1F3F0}, {0x1F3F4, 0x1F3F4}, {0x1F3F8, 0x1F43E}, {0x1F440, 0x1F440}, {0x1F442, 0x1F4FC},
        {0x1F4FF, 0x1F53D}, {0x1F54B, 0x1F54E}, {0x1F550, 0x1F567}, {0x1F57A, 0x1F57A}, {0x1F595, 0x1F596},
        {0x1F5A4, 0x1F5A4}, {0x1F5FB, 0x1F64F}, {0x1F680, 0x1F6C5}, {0x1F6CC, 0x1F6CC}, {0x1F6D0, 0x1F6D2},
        {0x1F6D5, 0x1F6D7}, {0x1F6DC, 0x1F6DF}, {0x1F6EB, 0x1F6EC}, {0x1F6F4, 0x1F6FC}, {0x1F7E0, 0x1F7EB},
        {0x1F7F0, 0x1F7F0}, {0x1F90C, 0x1F93A}, {0x1F93C, 0x1F945}, {0x1F947, 0x1F9FF}, {0x1FA70, 0x1FAFF},
        {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
    };
    // Every character below the first range start returns at once.
    if (c < 0x1100)
        return false;
    const auto* end = std::end(ranges);
    // upper_bound finds the first range that starts after c, so only the range before it can hold
    // c. For example, c = 0x2615 lands after {0x2614, 0x2615}, and since 0x2615 <= 0x2615 the
    // result is true.
    const auto* range = std::upper_bound(std::begin(ranges), end, c,
                                         [](char32_t value, const char32_t(&r)[2]) { return value < r[0]; });
    return range != std::begin(ranges) && c <= (*(range - 1))[1];
}

// The cells a character takes in a terminal: 2 for a wide one, 0 for one that joins the
// character before it (a combining mark, a zero-width format character), else 1.
int cellsOf(char32_t c) {
    // Width is checked before category, so a wide character counts as 2 cells whatever its
    // category.
    if (isWide(c))
        return 2;
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
        return 0;
    default:
        // Every other character, control characters included, counts as one cell.
        return 1;
    }
}

// Calls `cell` with each character of the text (a pair of surrogates is one) and its index;
// stops where `cell` returns false.
template <typename Cell> void forEachCharacter(const QString& text, Cell&& cell) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        char32_t c = text.at(i).unicode();
        qsizetype length = 1;
        // A high surrogate with no low surrogate after it is passed on alone as its own unit
        // value.
        if (QChar::isHighSurrogate(c) && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            length = 2;
        }
        if (!cell(c, i))
            return;
        i += length;
    }
}

// The width of a text in terminal cells.
qsizetype displayWidth(const QString& text) {
    qsizetype width = 0;
    forEachCharacter(text, [&](char32_t c, qsizetype) {
        width += cellsOf(c);
        return true;
    });
    return width;
}

// The text cut to at most MaxColumnWidth cells, ending with "…" where it was cut.
QString fitted(const QString& text) {
    // Fast path: each UTF-16 unit takes at most two cells, so a text of 20 units or fewer fits in
    // 40 cells without being measured.
    if (text.size() <= MaxColumnWidth / 2 || displayWidth(text) <= MaxColumnWidth)
        return text;
    qsizetype width = 0;
    qsizetype cut = 0;
    forEachCharacter(text, [&](char32_t c, qsizetype index) {
        const int cells = cellsOf(c);
        // Stops at 39 cells, leaving one for the ellipsis. A wide character that would cross 39 is
        // left out, so the kept part may be only 38 cells.
        if (width + cells > MaxColumnWidth - 1)
            return false;
        width += cells;
        // cut ends just after the last kept character, counting both units of a surrogate pair.
        cut = index + (c > 0xFFFF ? 2 : 1);
        return true;
    });
    return text.left(cut) + QChar(0x2026);
}

void appendJsonString(QString& out, const QString& text) {
    out += QLatin1Char('"');
    for (QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\b':
            out += QLatin1String("\\b");
            break;
        case '\f':
            out += QLatin1String("\\f");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
}

// The listed records are given by their indexes in the lines; each writer splits a line
// when it writes it, so that a long list holds no more than its indexes.

QString textTable(const LineList& lines, const std::vector<int>& listed) {
    // Makes two passes over listed: the first finds each column's widest cell and the second
    // writes. Each row is split again in both passes, so no rows are held in memory.
    QStringList header;
    for (const TextColumn& column : TextColumns)
        header.append(QLatin1String(column.heading));
    QStringList scratch, values, cells(TextColumnCount);
    const auto rowCells = [&](int index) {
        shownValues(lines.at(index), scratch, values);
        for (int c = 0; c < TextColumnCount; ++c)
            cells[c] = TextColumns[c].field < 0 ? QString::number(index + 1) : fitted(values.at(TextColumns[c].field));
    };
    qsizetype widths[TextColumnCount] = {};
    const auto measure = [&widths](const QStringList& row) {
        for (int c = 0; c < TextColumnCount; ++c)
            widths[c] = std::max(widths[c], displayWidth(row.at(c)));
    };
    // Measuring the header makes each column at least as wide as its heading.
    measure(header);
    for (int index : listed) {
        rowCells(index);
        measure(cells);
    }
    QString out;
    const auto write = [&out, &widths](const QStringList& row) {
        const qsizetype start = out.size();
        for (int c = 0; c < TextColumnCount; ++c) {
            if (c > 0)
                out += QLatin1String("  ");
            out += row.at(c);
            // The last column is never padded, since nothing follows it.
            if (c + 1 < TextColumnCount)
                out += QString(widths[c] - displayWidth(row.at(c)), QLatin1Char(' '));
        }
        // When the final cells are empty only padding is left at the end of the line, and this
        // loop removes it.
        qsizetype end = out.size();
        while (end > start && out.at(end - 1) == QLatin1Char(' '))
            --end;
        out.truncate(end);
        out += QLatin1Char('\n');
    };
    write(header);
    for (int index : listed) {
        rowCells(index);
        write(cells);
    }
    return out;
}

QString csvTable(const LineList& lines, const std::vector<int>& listed) {
    const QString lineEnd = QStringLiteral("\r\n");
    // The header comes from reportFieldNames, which lists "record" and then the fields in the same
    // order the loop below writes them.
    QString out = reportFieldNames().join(CsvComma) + lineEnd;
    QStringList scratch, values;
    for (int index : listed) {
        shownValues(lines.at(index), scratch, values);
        // The record number is written bare and is never quoted.
        out += QString::number(index + 1);
        for (const QString& value : std::as_const(values)) {
            out += CsvComma;
            out += csvCell(value, CsvComma);
        }
        out += lineEnd;
    }
    return out;
}

QString jsonArray(const LineList& lines, const std::vector<int>& listed) {
    if (listed.empty())
        return QStringLiteral("[]\n");
    QString out = QStringLiteral("[\n");
    QStringList scratch, values;
    for (size_t r = 0; r < listed.size(); ++r) {
        shownValues(lines.at(listed[r]), scratch, values);
        out += QLatin1String("    {\n        \"record\": ");
        out += QString::number(listed[r] + 1);
        for (int f = 0; f < FieldCount; ++f) {
            out += QLatin1String(",\n        \"");
            out += QLatin1String(licenceField(f).key);
            out += QLatin1String("\": ");
            appendJsonString(out, values.at(f));
        }
        // Every object except the last is followed by a comma.
        out += QLatin1String(r + 1 < listed.size() ? "\n    },\n" : "\n    }\n");
    }
    out += QLatin1String("]\n");
    return out;
}

QByteArray xlsxTable(const LineList& lines, const std::vector<int>& listed, const DateFormat& dates,
                     const QDate& today) {
    QList<WorkbookColumn> columns;
    const QStringList names = reportFieldNames();
    for (int c = 0; c < int(names.size()); ++c) {
        // Column 0 is the record number, so column c shows field c - 1. The kind tells
        // buildWorkbook how to read that column's texts.
        const int field = c - 1;
        CellKind kind = CellKind::Text;
        if (field < 0 || field == FieldUsers)
            kind = CellKind::WholeNumber;
        else if (field == FieldStartDate || field == FieldEndDate)
            kind = CellKind::Date;
        else if (field == FieldPrice)
            kind = CellKind::Decimal;
        columns.append({names.at(c), kind});
    }
    QStringList scratch, values;
    return buildWorkbook(
        columns, int(listed.size()),
        [&](int row, QStringList& texts) {
            // buildWorkbook asks for rows by their position in listed. The callback appends the
            // record number and then the field values, matching the columns built above.
            const int index = listed[size_t(row)];
            shownValues(lines.at(index), scratch, values);
            texts.append(QString::number(index + 1));
            texts.append(values);
        },
        CellReading{dates, today, priceMarkOf(lines)}, QStringLiteral("Licenses"));
}

} // namespace

QStringList reportFieldNames() {
    QStringList names{QStringLiteral("record")};
    // One name per field, in field order, after the leading "record".
    for (int field = 0; field < FieldCount; ++field)
        names.append(QLatin1String(licenceField(field).key));
    return names;
}

LicenceReport buildLicenceReport(const LineList& lines, ReportKind kind, const QDate& today, int days,
                                 const DateFormat& dates, ReportFormat format, const CalendarStamp& calendar) {
    LicenceReport report;
    std::vector<int> listed;                    // indexes of the listed lines
    std::vector<qint64> ends;                   // the end date of each listed line, for the expiring order
    const LicenceFormat licences(dates, today); // converts each end date text once
    for (int i = 0; i < int(lines.size()); ++i) {
        // Kind All lists every line without reading its end date, so ends stays empty.
        if (kind != ReportKind::All) {
            bool exists = false;
            const QString text = fieldAt(lines.at(i), FieldEndDate, &exists);
            // A line with no end date field is left out without being reported as unreadable.
            if (!exists)
                continue;
            const QDate end = licences.endDate(text);
            if (!end.isValid()) {
                // Stored with its position counted from 1, matching the record numbers the reports
                // show.
                report.unreadable.append(UnreadableEndDate{i + 1, trimBlanks(text)});
                continue;
            }
            const ExpiryState state = expiryState(end, today, days);
            // Expired keeps ExpiryState::Expired and Expiring keeps Soon, both judged with the
            // same today and days.
            if (state != (kind == ReportKind::Expired ? ExpiryState::Expired : ExpiryState::Soon))
                continue;
            // ends[r] belongs to listed[r]; the sort below depends on the two staying in step.
            ends.push_back(end.toJulianDay());
        }
        listed.push_back(i);
    }
    // Sorts positions rather than indexes so that ends stays aligned, and stable_sort keeps file
    // order within one date. For example, ends {9, 3, 9} gives the order {1, 0, 2}.
    if (kind == ReportKind::Expiring) {
        std::vector<size_t> order(listed.size());
        for (size_t r = 0; r < order.size(); ++r)
            order[r] = r;
        std::stable_sort(order.begin(), order.end(), [&ends](size_t a, size_t b) { return ends[a] < ends[b]; });
        std::vector<int> sorted;
        sorted.reserve(listed.size());
        for (size_t r : order)
            sorted.push_back(listed[r]);
        listed = std::move(sorted);
    }
    switch (format) {
    case ReportFormat::Text:
        report.bytes = textTable(lines, listed).toUtf8();
        break;
    case ReportFormat::Csv:
        report.bytes = csvTable(lines, listed).toUtf8();
        break;
    case ReportFormat::Json:
        report.bytes = jsonArray(lines, listed).toUtf8();
        break;
    case ReportFormat::Xlsx:
        // Xlsx gets dates and today so it can read date cells; the other writers only copy text.
        report.bytes = xlsxTable(lines, listed, dates, today);
        break;
    case ReportFormat::Ics: {
        QList<int> skipped;
        report.bytes = buildCalendar(lines, QList<int>(listed.begin(), listed.end()),
                                     CalendarOptions{dates, today, calendar.warnDays, calendar.stamp}, &skipped);
        // With kind All, unreadable end dates show up only here, from buildCalendar's skipped
        // list. A blank end date is skipped without being named in unreadable.
        for (int index : std::as_const(skipped)) {
            const QString text = trimBlanks(fieldAt(lines.at(index), FieldEndDate));
            if (!text.isEmpty())
                report.unreadable.append(UnreadableEndDate{index + 1, text});
        }
        break;
    }
    }
    return report;
}

} // namespace quilo
