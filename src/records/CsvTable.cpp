#include "records/CsvTable.h"

#include "platform/TextRules.h"

namespace quilo {

namespace {

constexpr QChar Quote = QLatin1Char('"');
constexpr QChar Cr = QLatin1Char('\r');
constexpr QChar Lf = QLatin1Char('\n');

// Reads the rows of a text one by one.
class RowReader {
public:
    RowReader(const QString& text, QChar separator) : m_text(text), m_separator(separator) {}

    // Fills `cells` with the next row that is not blank; false at the end of the text.
    bool next(QStringList& cells) {
        while (m_pos < m_text.size()) {
            bool quoted = false;
            readRow(cells, quoted);
            if (quoted || cells.size() != 1 || !trimBlanks(cells.constFirst()).isEmpty())
                return true;
        }
        return false;
    }

private:
    // Reads one row from m_pos (which is not at the end) and moves behind its line break.
    // `quoted` tells whether any cell of it was quoted.
    void readRow(QStringList& cells, bool& quoted) {
        cells.clear();
        const qsizetype n = m_text.size();
        for (;;) {
            QString cell;
            if (m_pos < n && m_text.at(m_pos) == Quote) {
                quoted = true;
                readQuoted(cell);
            }
            // The unquoted cell, or what stands behind a closing quote.
            const qsizetype start = m_pos;
            while (m_pos < n) {
                const QChar c = m_text.at(m_pos);
                if (c == m_separator || c == Cr || c == Lf)
                    break;
                ++m_pos;
            }
            cell += QStringView(m_text).mid(start, m_pos - start);
            cells.append(std::move(cell));
            if (m_pos >= n)
                return;
            const QChar c = m_text.at(m_pos++);
            if (c == m_separator)
                continue; // at the end of the row or text, the next cell is empty
            if (c == Cr && m_pos < n && m_text.at(m_pos) == Lf)
                ++m_pos;
            return;
        }
    }

    // Reads a quoted cell's value from its opening quote to behind its closing one (or to
    // the end of the text when it is never closed).
    void readQuoted(QString& cell) {
        const qsizetype n = m_text.size();
        ++m_pos;
        for (;;) {
            const qsizetype quote = m_text.indexOf(Quote, m_pos);
            if (quote < 0) {
                cell += QStringView(m_text).mid(m_pos);
                m_pos = n;
                return;
            }
            cell += QStringView(m_text).mid(m_pos, quote - m_pos);
            m_pos = quote + 1;
            if (m_pos < n && m_text.at(m_pos) == Quote) {
                cell += Quote;
                ++m_pos;
                continue;
            }
            return;
        }
    }

    const QString& m_text;
    const QChar m_separator;
    qsizetype m_pos = 0;
};

constexpr int RowsLookedAt = 100;

struct Candidate {
    QChar separator;
    qsizetype headerCells = 0;
    bool consistent = false;
};

Candidate tryCandidate(const QString& text, QChar separator) {
    Candidate candidate{separator};
    RowReader reader(text, separator);
    QStringList cells;
    if (!reader.next(cells))
        return candidate;
    candidate.headerCells = cells.size();
    int rows = 0;
    int matching = 0;
    while (rows < RowsLookedAt - 1 && reader.next(cells)) {
        ++rows;
        if (cells.size() == candidate.headerCells)
            ++matching;
    }
    candidate.consistent = candidate.headerCells >= 2 && 2 * matching >= rows;
    return candidate;
}

} // namespace

QString csvCell(const QString& cell, QChar separator) {
    if (!cell.contains(separator) && !cell.contains(Quote) && !cell.contains(Cr) && !cell.contains(Lf))
        return cell;
    QString quoted = cell;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return Quote + quoted + Quote;
}

QByteArray writeCsv(const QList<QStringList>& rows, QChar separator) {
    QString text;
    for (const QStringList& row : rows) {
        if (row.size() == 1 && trimBlanks(row.constFirst()).isEmpty()) {
            // Unquoted it would read as a blank line, which is no row.
            text += Quote + row.constFirst() + Quote;
        } else {
            for (qsizetype i = 0; i < row.size(); ++i) {
                if (i > 0)
                    text += separator;
                text += csvCell(row.at(i), separator);
            }
        }
        text += QStringLiteral("\r\n");
    }
    // A surrogate without its partner becomes "?".
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QList<QStringList> parseCsv(const QString& text, QChar separator) {
    QList<QStringList> rows;
    RowReader reader(text, separator);
    QStringList cells;
    while (reader.next(cells))
        rows.append(cells);
    return rows;
}

QChar detectCsvSeparator(const QString& text) {
    // In the order that wins a tie.
    const Candidate candidates[] = {tryCandidate(text, CsvSemicolon), tryCandidate(text, CsvComma),
                                    tryCandidate(text, CsvTab)};
    const Candidate* best = &candidates[0];
    for (const Candidate& candidate : candidates) {
        const bool better = candidate.consistent != best->consistent
                                ? candidate.consistent
                                : candidate.headerCells > best->headerCells;
        if (better)
            best = &candidate;
    }
    return best->separator;
}

CsvTable readCsv(const QByteArray& bytes) {
    const DecodedText decoded = decodeText(bytes);
    CsvTable table;
    table.encoding = decoded.encoding;
    table.separator = detectCsvSeparator(decoded.text);
    table.rows = parseCsv(decoded.text, table.separator);
    return table;
}

} // namespace quilo
