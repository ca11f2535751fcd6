#include "core/records/CsvTable.h"

#include "core/platform/TextRules.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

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
            m_rowLine = lineAt(m_pos);
            readRow(cells, quoted);
            if (quoted || cells.size() != 1 || !trimBlanks(cells.constFirst()).isEmpty()) {
                ++m_rows;
                return true;
            }
        }
        return false;
    }

    // The line the row next() gave last begins on (1 is the first).
    int rowLine() const { return m_rowLine; }
    // The first quote that took in rows, among the rows read so far.
    const std::optional<CsvRunawayQuote>& runawayQuote() const { return m_runaway; }

private:
    // The line of the text that `pos` stands in; positions asked for never go back.
    int lineAt(qsizetype pos) {
        while (m_counted < pos) {
            const QChar c = m_text.at(m_counted++);
            // CR LF is one line break, and so are a lone CR and a lone LF.
            if (c == Lf || (c == Cr && !(m_counted < m_text.size() && m_text.at(m_counted) == Lf)))
                ++m_line;
        }
        return m_line;
    }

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
        const int firstLine = lineAt(m_pos);
        ++m_pos;
        bool closed = false;
        for (;;) {
            const qsizetype quote = m_text.indexOf(Quote, m_pos);
            if (quote < 0) {
                cell += QStringView(m_text).mid(m_pos);
                m_pos = n;
                break;
            }
            cell += QStringView(m_text).mid(m_pos, quote - m_pos);
            m_pos = quote + 1;
            if (m_pos < n && m_text.at(m_pos) == Quote) {
                cell += Quote;
                ++m_pos;
                continue;
            }
            closed = true;
            break;
        }
        // An unclosed quote also takes the text's final line break, which begins no line.
        qsizetype end = m_pos;
        while (!closed && end > 0 && (m_text.at(end - 1) == Cr || m_text.at(end - 1) == Lf))
            --end;
        const int lines = lineAt(end) - firstLine;
        if (m_runaway || lines == 0)
            return;
        if (closed) {
            // A note of several lines is no mistake; lines that read like rows are.
            if (lines < 2)
                return;
            int rowLike = 0;
            const QList<QStringView> parts =
                QStringView(cell).split(QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n")));
            for (qsizetype i = 1; i < parts.size(); ++i)
                if (parts.at(i).contains(m_separator))
                    ++rowLike;
            if (2 * rowLike <= lines)
                return;
        }
        m_runaway = CsvRunawayQuote{m_rows, firstLine, lines, closed};
    }

    const QString& m_text;
    const QChar m_separator;
    qsizetype m_pos = 0;
    qsizetype m_counted = 0; // lineAt has counted the line breaks before this position
    int m_line = 1;
    int m_rowLine = 1;
    int m_rows = 0; // the rows given so far
    std::optional<CsvRunawayQuote> m_runaway;
};

// A character that has no place in a text table: a control character other than tab, line
// feed, form feed and carriage return (C0 or C1), or one the decoder could not read.
bool isForeign(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x20)
        return u != '\t' && u != '\n' && u != '\f' && u != '\r';
    return (u >= 0x7F && u <= 0x9F) || u == QChar::ReplacementCharacter;
}

// Bytes without a byte-order mark that are UTF-16: in the first 64 KiB, at least a third of
// the bytes at one parity are zero and almost none at the other (text in Latin script has a
// zero beside every ASCII character). 0 when not, else the encoding.
QStringConverter::Encoding unmarkedUtf16(const QByteArray& bytes, bool& found) {
    const qsizetype n = std::min<qsizetype>(bytes.size(), 65536) & ~qsizetype(1);
    found = false;
    if (n < 4)
        return QStringConverter::Utf16LE;
    qsizetype zeros[2] = {0, 0};
    for (qsizetype i = 0; i < n; ++i)
        if (bytes.at(i) == 0)
            ++zeros[i % 2];
    const qsizetype pairs = n / 2;
    const auto many = [pairs](qsizetype z) { return 3 * z >= pairs; };
    const auto few = [pairs](qsizetype z) { return 20 * z <= pairs; };
    if (many(zeros[1]) && few(zeros[0])) {
        found = true;
        return QStringConverter::Utf16LE;
    }
    if (many(zeros[0]) && few(zeros[1])) {
        found = true;
        return QStringConverter::Utf16BE;
    }
    return QStringConverter::Utf16LE;
}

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
    return parseCsvTable(text, separator).rows;
}

CsvTable parseCsvTable(const QString& text, QChar separator) {
    CsvTable table;
    table.separator = separator;
    RowReader reader(text, separator);
    QStringList cells;
    while (reader.next(cells)) {
        table.rows.append(cells);
        table.rowLines.append(reader.rowLine());
    }
    table.runawayQuote = reader.runawayQuote();
    return table;
}

QChar detectCsvSeparator(const QString& text) {
    // In the order that wins a tie.
    const Candidate candidates[] = {tryCandidate(text, CsvSemicolon), tryCandidate(text, CsvComma),
                                    tryCandidate(text, CsvTab)};
    const Candidate* best = &candidates[0];
    for (const Candidate& candidate : candidates) {
        const bool better =
            candidate.consistent != best->consistent ? candidate.consistent : candidate.headerCells > best->headerCells;
        if (better)
            best = &candidate;
    }
    return best->separator;
}

CsvTable readCsv(const QByteArray& bytes) {
    DecodedText decoded;
    bool utf16 = false;
    const QStringConverter::Encoding wide =
        startsLikeAMark(bytes) ? QStringConverter::Utf8 : unmarkedUtf16(bytes, utf16);
    if (utf16) {
        QStringDecoder decoder(wide, QStringConverter::Flag::Stateless);
        decoded.text = decoder.decode(QByteArrayView(bytes).first(bytes.size() & ~qsizetype(1)));
        if (bytes.size() % 2)
            decoded.text += QChar(QChar::ReplacementCharacter);
        decoded.encoding = wide == QStringConverter::Utf16LE ? TextEncoding::Utf16LE : TextEncoding::Utf16BE;
    } else {
        decoded = decodeText(bytes);
    }

    CsvTable table;
    qsizetype foreign = 0;
    qsizetype firstForeign = -1;
    for (qsizetype i = 0; i < decoded.text.size(); ++i) {
        if (isForeign(decoded.text.at(i))) {
            if (firstForeign < 0)
                firstForeign = i;
            ++foreign;
        }
    }
    if (foreign >= 8 && foreign * 50 > decoded.text.size()) {
        table.encoding = decoded.encoding;
        table.unreadable = CsvTable::Unreadable::Binary;
        const QStringView before = QStringView(decoded.text).first(firstForeign);
        table.unreadableLine =
            1 + int(before.count(Lf)) + int(before.count(Cr)) - int(before.count(QStringLiteral("\r\n")));
        return table;
    }
    table = parseCsvTable(decoded.text, detectCsvSeparator(decoded.text));
    table.encoding = decoded.encoding;
    table.unmarkedUtf16 = utf16;
    return table;
}

} // namespace quilo
