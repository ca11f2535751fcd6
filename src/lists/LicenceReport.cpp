/*
 * Builds a licence report from the licence lines. buildLicenceReport picks the listed lines (all
 * of them, the expired ones or the ones expiring soon) and keeps only their indexes. It hands them
 * to one of four writers that turn them into text table, CSV, JSON or XLSX bytes. Each writer
 * splits every listed line again through shownValues, so the field values are never held for the
 * whole list at once. End dates that do not convert are left out of the list and collected in the
 * report's unreadable entries with their one-based line number.
 */
#include "lists/LicenceReport.h"

#include "lists/ListTotals.h"
#include "lists/Workbook.h"

#include "platform/TextRules.h"
#include "records/CsvTable.h"
#include "records/Expiry.h"
#include "records/LicenceLine.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace quilo {

namespace {

// The JSON key of each field, indexed by field number: jsonArray pairs FieldNames[f] with value f,
// and reportFieldNames puts the names after "record" in this same order, so the order here must
// follow the field numbers.
const char* const FieldNames[FieldCount] = {
    "vendor", "street", "email", "startDate", "endDate", "software", "country", "web",
    "postcode", "city", "phone", "fax", "price", "users", "licensee", "productKey",
};

// The columns of the text table: a heading and the field it shows (-1: the record number).
struct TextColumn {
    const char* heading;
    int field;
};
// The order here is the column order of the text table, and each column's field picks the trimmed
// value shown in it.
const TextColumn TextColumns[] = {
    {"Record", -1},         {"Software", FieldSoftware}, {"Expires", FieldEndDate}, {"Vendor", FieldVendor},
    {"Price", FieldPrice},  {"Users", FieldUsers},       {"Licensee", FieldLicensee},
};
constexpr int TextColumnCount = int(std::size(TextColumns));

// The sixteen values of a line as the window shows them: trimmed, a missing field empty.
// `scratch` takes the split fields; `values` is filled.
void shownValues(const QString& line, QStringList& scratch, QStringList& values) {
    // A line with fewer fields than FieldCount leaves the rest empty instead of failing; fields
    // past FieldCount are ignored.
    splitFields(FieldSeparator, line, scratch);
    values.resize(FieldCount);
    for (int f = 0; f < FieldCount; ++f)
        values[f] = f < scratch.size() ? trimBlanks(scratch.at(f)) : QString();
}

// The characters of a text: a pair of surrogates is one.
qsizetype characters(const QString& text) {
    // Counts UTF-16 units and takes one off for each low surrogate, so the text table pads by code
    // points: two letters and one character outside the Basic Multilingual Plane have size 4 but
    // count 3.
    qsizetype count = text.size();
    for (QChar c : text)
        if (c.isLowSurrogate())
            --count;
    return count;
}

void appendJsonString(QString& out, const QString& text) {
    out += QLatin1Char('"');
    for (QChar c : text) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\b': out += QLatin1String("\\b"); break;
        case '\f': out += QLatin1String("\\f"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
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

QString textTable(const QStringList& lines, const std::vector<int>& listed) {
    QStringList header;
    for (const TextColumn& column : TextColumns)
        header.append(QLatin1String(column.heading));
    QStringList scratch, values, cells(TextColumnCount);
    const auto rowCells = [&](int index) {
        shownValues(lines.at(index), scratch, values);
        for (int c = 0; c < TextColumnCount; ++c)
            cells[c] = TextColumns[c].field < 0 ? QString::number(index + 1) : values.at(TextColumns[c].field);
    };
    // Two passes over the listed lines: the first finds each column's widest cell, header
    // included, and the second writes, so each line is split twice but no rows are stored.
    qsizetype widths[TextColumnCount] = {};
    const auto measure = [&widths](const QStringList& row) {
        for (int c = 0; c < TextColumnCount; ++c)
            widths[c] = std::max(widths[c], characters(row.at(c)));
    };
    measure(header);
    for (int index : listed) {
        rowCells(index);
        measure(cells);
    }
    QString out;
    // Cells are joined by two blanks and padded to their column's width, except the last column.
    // Trailing blanks are then cut back no further than the row's start, so a row whose last cells
    // are empty ends without spaces. With a Record width of 6, the cells "12" and "Editor" start
    // the row as "12", six blanks, then "Editor".
    const auto write = [&out, &widths](const QStringList& row) {
        const qsizetype start = out.size();
        for (int c = 0; c < TextColumnCount; ++c) {
            if (c > 0)
                out += QLatin1String("  ");
            out += row.at(c);
            if (c + 1 < TextColumnCount)
                out += QString(widths[c] - characters(row.at(c)), QLatin1Char(' '));
        }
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

// Writes CRLF-ended CSV: the header from reportFieldNames, then for each row the one-based record
// number, unquoted, followed by each trimmed value through csvCell, all joined by CsvComma.
QString csvTable(const QStringList& lines, const std::vector<int>& listed) {
    const QString lineEnd = QStringLiteral("\r\n");
    QString out = reportFieldNames().join(CsvComma) + lineEnd;
    QStringList scratch, values;
    for (int index : listed) {
        shownValues(lines.at(index), scratch, values);
        out += QString::number(index + 1);
        for (const QString& value : std::as_const(values)) {
            out += CsvComma;
            out += csvCell(value, CsvComma);
        }
        out += lineEnd;
    }
    return out;
}

// An empty list gives "[]" on its own line. Otherwise there is one object per listed line, with
// "record" as a number and every field as a string, and a comma after every object but the last.
QString jsonArray(const QStringList& lines, const std::vector<int>& listed) {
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
            out += QLatin1String(FieldNames[f]);
            out += QLatin1String("\": ");
            appendJsonString(out, values.at(f));
        }
        out += QLatin1String(r + 1 < listed.size() ? "\n    },\n" : "\n    }\n");
    }
    out += QLatin1String("]\n");
    return out;
}

QByteArray xlsxTable(const QStringList& lines, const std::vector<int>& listed, const DateFormat& dates,
                     const QDate& today) {
    QList<WorkbookColumn> columns;
    const QStringList names = reportFieldNames();
    for (int c = 0; c < int(names.size()); ++c) {
        // Workbook column c shows field c - 1, column 0 being the record number. The record number
        // and users are whole numbers, the start and end dates are dates, the price is a decimal
        // and the rest is text.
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
            const int index = listed[size_t(row)];
            shownValues(lines.at(index), scratch, values);
            texts.append(QString::number(index + 1));
            texts.append(values);
        },
        CellReading{dates, today, priceMarkOf(lines)}, QStringLiteral("Licences"));
}

} // namespace

// The record column's name followed by each field's JSON key, shared by the CSV header and the
// workbook columns.
QStringList reportFieldNames() {
    QStringList names{QStringLiteral("record")};
    for (const char* name : FieldNames)
        names.append(QLatin1String(name));
    return names;
}

LicenceReport buildLicenceReport(const QStringList& lines, ReportKind kind, const QDate& today, int days,
                                 const DateFormat& dates, ReportFormat format) {
    LicenceReport report;
    std::vector<int> listed; // indexes of the listed lines
    std::vector<qint64> ends; // the end date of each listed line, for the expiring order
    // End dates repeat a great deal: each text is converted once.
    QHash<QString, QDate> known;
    for (int i = 0; i < int(lines.size()); ++i) {
        // For All, every line is listed in file order and no end date is read; the other kinds
        // skip lines that have no end date field at all.
        if (kind != ReportKind::All) {
            bool exists = false;
            const QString text = fieldAt(lines.at(i), FieldEndDate, &exists);
            if (!exists)
                continue;
            // known caches each distinct end date text, invalid results included, so a repeated
            // unreadable text is converted once but still reported for every line that holds it.
            auto found = known.constFind(text);
            if (found == known.constEnd())
                found = known.insert(text, tryTextToDate(text, today, dates));
            const QDate end = *found;
            if (!end.isValid()) {
                report.unreadable.append(UnreadableEndDate{i + 1, trimBlanks(text)});
                continue;
            }
            const ExpiryState state = expiryState(end, today, days);
            // Expired keeps only lines whose state is Expired, and Expiring only those that are
            // Soon, as expiryState judges them with `days`.
            if (state != (kind == ReportKind::Expired ? ExpiryState::Expired : ExpiryState::Soon))
                continue;
            // ends stays parallel to listed, because it grows exactly when an index is added for
            // the two filtered kinds.
            ends.push_back(end.toJulianDay());
        }
        listed.push_back(i);
    }
    // Expiring lists are ordered by end date, earliest first, and the stable sort keeps file order
    // among lines ending on the same day. Expired lists stay in file order.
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
    // Text, CSV and JSON are built as QString and converted to UTF-8, while XLSX comes back as
    // bytes.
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
        report.bytes = xlsxTable(lines, listed, dates, today);
        break;
    }
    return report;
}

} // namespace quilo
