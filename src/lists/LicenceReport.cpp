#include "lists/LicenceReport.h"

#include "platform/TextRules.h"
#include "records/CsvTable.h"
#include "records/Expiry.h"
#include "records/LicenceLine.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace quilo {

namespace {

const char* const FieldNames[FieldCount] = {
    "vendor", "street", "email", "startDate", "endDate", "software", "country", "web",
    "postcode", "city", "phone", "fax", "price", "users", "licensee", "productKey",
};

// The columns of the text table: a heading and the field it shows (-1: the record number).
struct TextColumn {
    const char* heading;
    int field;
};
const TextColumn TextColumns[] = {
    {"Record", -1},         {"Software", FieldSoftware}, {"Expires", FieldEndDate}, {"Vendor", FieldVendor},
    {"Price", FieldPrice},  {"Users", FieldUsers},       {"Licensee", FieldLicensee},
};
constexpr int TextColumnCount = int(std::size(TextColumns));

// A listed record: its index in the lines and its sixteen values, trimmed.
struct ReportRow {
    int index = 0;
    QStringList values;
};

QStringList shownValues(const QString& line, QStringList& scratch) {
    splitFields(FieldSeparator, line, scratch);
    QStringList values;
    values.reserve(FieldCount);
    for (int f = 0; f < FieldCount; ++f)
        values.append(f < scratch.size() ? trimBlanks(scratch.at(f)) : QString());
    return values;
}

// The characters of a text: a pair of surrogates is one.
qsizetype characters(const QString& text) {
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

QString textTable(const std::vector<ReportRow>& rows) {
    std::vector<QStringList> cells;
    cells.reserve(rows.size() + 1);
    QStringList header;
    for (const TextColumn& column : TextColumns)
        header.append(QLatin1String(column.heading));
    cells.push_back(header);
    for (const ReportRow& row : rows) {
        QStringList line;
        for (const TextColumn& column : TextColumns)
            line.append(column.field < 0 ? QString::number(row.index + 1) : row.values.at(column.field));
        cells.push_back(line);
    }
    qsizetype widths[TextColumnCount] = {};
    for (const QStringList& line : cells)
        for (int c = 0; c < TextColumnCount; ++c)
            widths[c] = std::max(widths[c], characters(line.at(c)));
    QString out;
    for (const QStringList& line : cells) {
        QString text;
        for (int c = 0; c < TextColumnCount; ++c) {
            if (c > 0)
                text += QLatin1String("  ");
            text += line.at(c);
            if (c + 1 < TextColumnCount)
                text += QString(widths[c] - characters(line.at(c)), QLatin1Char(' '));
        }
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        out += text;
        out += QLatin1Char('\n');
    }
    return out;
}

QString csvTable(const std::vector<ReportRow>& rows) {
    const QString lineEnd = QStringLiteral("\r\n");
    QString out = reportFieldNames().join(CsvComma) + lineEnd;
    for (const ReportRow& row : rows) {
        out += QString::number(row.index + 1);
        for (const QString& value : row.values) {
            out += CsvComma;
            out += csvCell(value, CsvComma);
        }
        out += lineEnd;
    }
    return out;
}

QString jsonArray(const std::vector<ReportRow>& rows) {
    if (rows.empty())
        return QStringLiteral("[]\n");
    QString out = QStringLiteral("[\n");
    for (size_t r = 0; r < rows.size(); ++r) {
        const ReportRow& row = rows[r];
        out += QLatin1String("    {\n        \"record\": ");
        out += QString::number(row.index + 1);
        for (int f = 0; f < FieldCount; ++f) {
            out += QLatin1String(",\n        \"");
            out += QLatin1String(FieldNames[f]);
            out += QLatin1String("\": ");
            appendJsonString(out, row.values.at(f));
        }
        out += QLatin1String(r + 1 < rows.size() ? "\n    },\n" : "\n    }\n");
    }
    out += QLatin1String("]\n");
    return out;
}

} // namespace

QStringList reportFieldNames() {
    QStringList names{QStringLiteral("record")};
    for (const char* name : FieldNames)
        names.append(QLatin1String(name));
    return names;
}

LicenceReport buildLicenceReport(const QStringList& lines, ReportKind kind, const QDate& today, int days,
                                 const DateFormat& dates, ReportFormat format) {
    LicenceReport report;
    std::vector<ReportRow> rows;
    std::vector<qint64> ends; // the end date of each row, for the expiring order
    QStringList scratch;
    // End dates repeat a great deal: each text is converted once.
    QHash<QString, QDate> known;
    for (int i = 0; i < int(lines.size()); ++i) {
        const QString& line = lines.at(i);
        if (kind != ReportKind::All) {
            bool exists = false;
            const QString text = fieldAt(line, FieldEndDate, &exists);
            if (!exists)
                continue;
            auto found = known.constFind(text);
            if (found == known.constEnd())
                found = known.insert(text, tryTextToDate(text, today, dates));
            const QDate end = *found;
            if (!end.isValid()) {
                report.unreadable.append(UnreadableEndDate{i + 1, trimBlanks(text)});
                continue;
            }
            const ExpiryState state = expiryState(end, today, days);
            if (state != (kind == ReportKind::Expired ? ExpiryState::Expired : ExpiryState::Soon))
                continue;
            ends.push_back(end.toJulianDay());
        }
        rows.push_back(ReportRow{i, shownValues(line, scratch)});
    }
    if (kind == ReportKind::Expiring) {
        std::vector<size_t> order(rows.size());
        for (size_t r = 0; r < order.size(); ++r)
            order[r] = r;
        std::stable_sort(order.begin(), order.end(), [&ends](size_t a, size_t b) { return ends[a] < ends[b]; });
        std::vector<ReportRow> sorted;
        sorted.reserve(rows.size());
        for (size_t r : order)
            sorted.push_back(std::move(rows[r]));
        rows = std::move(sorted);
    }
    switch (format) {
    case ReportFormat::Text:
        report.bytes = textTable(rows).toUtf8();
        break;
    case ReportFormat::Csv:
        report.bytes = csvTable(rows).toUtf8();
        break;
    case ReportFormat::Json:
        report.bytes = jsonArray(rows).toUtf8();
        break;
    }
    return report;
}

} // namespace quilo
