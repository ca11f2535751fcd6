#include "core/lists/ListSort.h"
#include "core/platform/Errors.h"
#include "core/platform/LocaleFormat.h"
#include "core/platform/TextRules.h"

#include <QTime>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quilo {

namespace {

int sign(double d) {
    return (d > 0) - (d < 0);
}

// Whole days between two values plus one, with the sign of their difference.
int dayDistance(double first, double second) {
    const double diff = first - second;
    if (diff == 0)
        return 0;
    const double days = std::trunc(diff) + (diff > 0 ? 1 : -1);
    return int(std::clamp(days, double(INT_MIN), double(INT_MAX)));
}

// A time of day: hours and minutes, optionally seconds.
QTime readTime(const QString& text) {
    for (const char* format : {"h:mm:ss", "h:mm", "hh:mm:ss", "hh:mm"}) {
        const QTime t = QTime::fromString(text, QLatin1String(format));
        if (t.isValid())
            return t;
    }
    return {};
}

} // namespace

SortKind sortKindForTag(int tag) {
    switch (tag) {
    case 1:
        return SortKind::Integer;
    case 3:
        return SortKind::Date;
    case 4:
        return SortKind::Number;
    default:
        return SortKind::Text;
    }
}

namespace {

int compareFolded(QStringView s1, QStringView s2) {
    const qsizetype n1 = s1.size(), n2 = s2.size();
    const qsizetype n = std::min(n1, n2);
    const char16_t* a = s1.utf16();
    const char16_t* b = s2.utf16();
    if (a == b)
        return int(n1 - n2); // the same text (shared), or one the beginning of the other
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = asciiUpper(a[i]);
        const char16_t y = asciiUpper(b[i]);
        if (x != y)
            return int(x) - int(y);
    }
    return int(n1 - n2);
}

} // namespace

int compareText(const QString& s1, const QString& s2) {
    return compareFolded(s1, s2);
}

qint64 integerOrZero(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

double dateTimeDays(const QString& text, const QDate& today, const QLocale& locale) {
    return dateTimeDays(text, today, DateFormat::ofLocale(locale));
}

double dateTimeDays(const QString& text, const QDate& today, const DateFormat& dates) {
    QDate date = tryTextToDate(text, today, dates);
    QTime time(0, 0);
    if (!date.isValid()) {
        // A date followed by blanks and a time of day.
        qsizetype begin = 0, end = text.size();
        while (begin < end && isBlank(text.at(begin)))
            ++begin;
        while (end > begin && isBlank(text.at(end - 1)))
            --end;
        qsizetype gap = begin;
        while (gap < end && !isBlank(text.at(gap)))
            ++gap;
        qsizetype timeStart = gap;
        while (timeStart < end && isBlank(text.at(timeStart)))
            ++timeStart;
        if (gap < end) {
            date = tryTextToDate(text.mid(begin, gap - begin), today, dates);
            time = readTime(text.mid(timeStart, end - timeStart));
        }
        if (!date.isValid() || !time.isValid())
            throw ConvertError(text, ConvertError::Date);
    }
    return double(date.toJulianDay()) + time.msecsSinceStartOfDay() / 86400000.0;
}

double numberValue(const QString& text, const QLocale& locale) {
    QString trimmed = text.trimmed();
    const QString separator = decimalSeparator(locale);
    bool ok = false;
    if (separator != QLatin1String(".")) {
        if (trimmed.contains(QLatin1Char('.')))
            throw ConvertError(text, ConvertError::Number);
        trimmed.replace(separator, QLatin1String("."));
    }
    const double value = trimmed.toDouble(&ok);
    if (!ok || trimmed.isEmpty())
        throw ConvertError(text, ConvertError::Number);
    return value;
}

int compareCells(int tag, const QString& s1, const QString& s2, bool reversed, const QDate& today,
                 const QLocale& locale) {
    return compareCells(tag, s1, s2, reversed, today, DateFormat::ofLocale(locale), locale);
}

int compareCells(int tag, const QString& s1, const QString& s2, bool reversed, const QDate& today,
                 const DateFormat& dates, const QLocale& locale) {
    const QString& first = reversed ? s2 : s1;
    const QString& second = reversed ? s1 : s2;
    switch (sortKindForTag(tag)) {
    case SortKind::Integer:
        return sign(double(integerOrZero(first) - integerOrZero(second)));
    case SortKind::Date:
        return dayDistance(dateTimeDays(first, today, dates), dateTimeDays(second, today, dates));
    case SortKind::Number:
        return dayDistance(numberValue(first, locale), numberValue(second, locale));
    case SortKind::Text:
        break;
    }
    return compareText(first, second);
}

namespace {

// A cell's text as a key; the cells outlive the sort.
std::u16string_view view(QStringView text) {
    return std::u16string_view(text.utf16(), size_t(text.size()));
}

// A row and the key it sorts by.
struct KeyedRow {
    double key;
    int row;
};

// Number keys: each different text converted once, in the order the rows are shown, so
// the first text that does not convert is the one named, as before.
template <typename Convert> void convertOnce(std::vector<KeyedRow>& keyed, const QStringList& cells, Convert convert) {
    std::unordered_map<std::u16string_view, double> known;
    for (KeyedRow& k : keyed) {
        const std::u16string_view text = view(cells.at(k.row));
        const auto found = known.find(text);
        if (found != known.end()) {
            k.key = found->second;
        } else {
            k.key = convert(cells.at(k.row));
            if (known.size() < 65536)
                known.emplace(text, k.key);
        }
    }
}

// Numbers the different texts of the cells in the order the rows show them first:
// `ids` gets each row's number, `texts` one text for each number. Gives up (false) once
// more than `limit` texts differ, when numbering would cost more than it saves.
bool numberTexts(const std::vector<KeyedRow>& keyed, const QStringList& cells, size_t limit, std::vector<int>& ids,
                 std::vector<QStringView>& texts) {
    std::unordered_map<std::u16string_view, int> idOf;
    ids.reserve(keyed.size());
    for (const KeyedRow& k : keyed) {
        const QStringView text(cells.at(k.row));
        const auto [found, added] = idOf.try_emplace(view(text), int(texts.size()));
        if (added) {
            if (texts.size() == limit)
                return false;
            texts.push_back(text);
        }
        ids.push_back(found->second);
    }
    return true;
}

// Ranks for numbered texts: `before` orders two numbers, and numbers that neither comes
// before share a rank.
template <typename Before> std::vector<int> ranks(size_t count, Before before) {
    std::vector<int> byOrder(count);
    std::iota(byOrder.begin(), byOrder.end(), 0);
    std::sort(byOrder.begin(), byOrder.end(), before);
    std::vector<int> rank(count);
    int current = 0;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0 && before(byOrder[i - 1], byOrder[i]))
            ++current;
        rank[size_t(byOrder[i])] = current;
    }
    return rank;
}

// A stable sort of the rows by their ranks (a counting sort), highest first when reversed.
void sortByRank(std::vector<KeyedRow>& keyed, const std::vector<int>& ids, const std::vector<int>& rank, bool reversed,
                QList<int>& order) {
    const int ranks = rank.empty() ? 0 : *std::max_element(rank.begin(), rank.end()) + 1;
    const auto rankOf = [&](size_t i) {
        const int r = rank[size_t(ids[i])];
        return reversed ? ranks - 1 - r : r;
    };
    std::vector<qsizetype> start(size_t(ranks) + 1, 0);
    for (size_t i = 0; i < keyed.size(); ++i)
        ++start[size_t(rankOf(i)) + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    for (size_t i = 0; i < keyed.size(); ++i)
        order[start[size_t(rankOf(i))]++] = keyed[i].row;
}

} // namespace

void sortRowOrder(QList<int>& order, const QStringList& cells, int tag, bool reversed, const QDate& today,
                  const QLocale& locale) {
    sortRowOrder(order, cells, tag, reversed, today, DateFormat::ofLocale(locale), locale);
}

void sortRowOrder(QList<int>& order, const QStringList& cells, int tag, bool reversed, const QDate& today,
                  const DateFormat& dates, const QLocale& locale) {
    if (order.size() < 2)
        return;
    // Every cell takes part in at least one compare, so finding each row's key up front
    // fails exactly when the compares would.
    std::vector<KeyedRow> keyed;
    keyed.reserve(size_t(order.size()));
    for (int row : order)
        keyed.push_back({0, row});
    const SortKind kind = sortKindForTag(tag);
    // Texts and dates repeat: sorting the different ones and then the rows by their rank
    // gives the same order as comparing row by row, in a fraction of the time.
    const size_t limit = std::max<size_t>(4096, keyed.size() / 2);
    std::vector<int> ids;
    std::vector<QStringView> texts;
    if ((kind == SortKind::Text || kind == SortKind::Date) && numberTexts(keyed, cells, limit, ids, texts)) {
        std::vector<int> rank;
        if (kind == SortKind::Text) {
            rank = ranks(texts.size(),
                         [&](int a, int b) { return compareFolded(texts[size_t(a)], texts[size_t(b)]) < 0; });
        } else {
            // Numbered in the order first shown, so the first text that does not convert is
            // the one named, as when converting row by row.
            std::vector<double> days(texts.size());
            for (size_t id = 0; id < texts.size(); ++id)
                days[id] = dateTimeDays(texts[id].toString(), today, dates);
            rank = ranks(texts.size(), [&](int a, int b) { return days[size_t(a)] < days[size_t(b)]; });
        }
        QList<int> sorted(order.size());
        sortByRank(keyed, ids, rank, reversed, sorted);
        order = std::move(sorted);
        return;
    }
    switch (kind) {
    case SortKind::Text:
        std::stable_sort(keyed.begin(), keyed.end(), [&](const KeyedRow& a, const KeyedRow& b) {
            const int c = compareFolded(cells.at(a.row), cells.at(b.row));
            return reversed ? c > 0 : c < 0;
        });
        break;
    case SortKind::Integer:
        for (KeyedRow& k : keyed)
            k.key = double(integerOrZero(cells.at(k.row)));
        break;
    case SortKind::Date:
        for (KeyedRow& k : keyed)
            k.key = dateTimeDays(cells.at(k.row), today, dates);
        break;
    case SortKind::Number:
        convertOnce(keyed, cells, [&](const QString& cell) { return numberValue(cell, locale); });
        break;
    }
    if (kind != SortKind::Text)
        std::stable_sort(keyed.begin(), keyed.end(), [reversed](const KeyedRow& a, const KeyedRow& b) {
            return reversed ? a.key > b.key : a.key < b.key;
        });
    for (qsizetype i = 0; i < order.size(); ++i)
        order[i] = keyed[size_t(i)].row;
}

namespace {

// The UTF-16 code units of a SortText, one after the other.
class UnitReader {
public:
    explicit UnitReader(const SortText& text) : m_text(text) {}
    bool atEnd() const { return m_pending == 0 && m_pos == m_text.size; }
    char16_t next() {
        if (m_pending != 0)
            return std::exchange(m_pending, char16_t(0));
        if (m_text.utf16)
            return static_cast<const char16_t*>(m_text.data)[m_pos++];
        // The bytes are valid UTF-8.
        const auto* bytes = static_cast<const unsigned char*>(m_text.data);
        char32_t c = bytes[m_pos++];
        int following = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (following > 0)
            c &= char32_t(0x3F >> following);
        for (; following > 0 && m_pos < m_text.size; --following)
            c = (c << 6) | (bytes[m_pos++] & 0x3F);
        if (c >= 0x10000) {
            c -= 0x10000;
            m_pending = char16_t(0xDC00 + (c & 0x3FF));
            return char16_t(0xD800 + (c >> 10));
        }
        return char16_t(c);
    }

private:
    SortText m_text;
    qsizetype m_pos = 0;
    char16_t m_pending = 0; // the second half of a surrogate pair
};

unsigned char asciiUpperByte(unsigned char b) {
    return (b >= 'a' && b <= 'z') ? (unsigned char)(b - 32) : b;
}

// Where a byte that starts a character places it in the order of UTF-16 code units: the
// characters from U+E000 up (lead bytes 0xEE and 0xEF) come after those written with two
// UTF-16 units (lead bytes 0xF0 to 0xF4), which UTF-8 places last.
int utf16Place(unsigned char b) {
    return b == 0xEE || b == 0xEF ? int(b) + 7 : int(b);
}

} // namespace

int compareSortTexts(const SortText& a, const SortText& b) {
    if (!a.utf16 && !b.utf16) {
        // Two texts that agree up to a byte are at the same place in a character there: both
        // start one, or both continue one that started alike.
        const auto* x = static_cast<const unsigned char*>(a.data);
        const auto* y = static_cast<const unsigned char*>(b.data);
        const qsizetype n = std::min(a.size, b.size);
        for (qsizetype i = 0; i < n; ++i) {
            const unsigned char u = asciiUpperByte(x[i]);
            const unsigned char v = asciiUpperByte(y[i]);
            if (u != v)
                return utf16Place(u) - utf16Place(v);
        }
        return (a.size > b.size) - (a.size < b.size);
    }
    UnitReader x(a), y(b);
    while (!x.atEnd() && !y.atEnd()) {
        const char16_t u = asciiUpper(x.next());
        const char16_t v = asciiUpper(y.next());
        if (u != v)
            return int(u) - int(v);
    }
    return int(!x.atEnd()) - int(!y.atEnd());
}

namespace {

// Numbers the different texts of `count` texts: `ids` gets each one's number, `texts` one text
// for each number. Texts repeat, so that each different one is looked at once. Once most
// differ, the look-ups cost more than they save: then each text gets a number of its own.
void numberSortTexts(size_t count, const std::function<SortText(size_t)>& textOf, std::vector<int>& ids,
                     std::vector<SortText>& texts) {
    ids.assign(count, 0);
    texts.clear();
    {
        std::unordered_map<std::string_view, int> bytesIds;
        std::unordered_map<std::u16string_view, int> unitIds;
        const size_t limit = std::max<size_t>(4096, count / 4);
        for (size_t i = 0; i < count; ++i) {
            const SortText text = textOf(i);
            bool added = false;
            if (text.utf16) {
                const auto at = unitIds.try_emplace(
                    std::u16string_view(static_cast<const char16_t*>(text.data), size_t(text.size)), int(texts.size()));
                ids[i] = at.first->second;
                added = at.second;
            } else {
                const auto at = bytesIds.try_emplace(
                    std::string_view(static_cast<const char*>(text.data), size_t(text.size)), int(texts.size()));
                ids[i] = at.first->second;
                added = at.second;
            }
            if (added)
                texts.push_back(text);
            if (texts.size() > limit) {
                texts.clear();
                break;
            }
        }
    }
    if (texts.empty() && count > 0) {
        texts.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            texts.push_back(textOf(i));
            ids[i] = int(i);
        }
    }
}

// Turns the numbers in `ids` into ranks: `before` orders two numbers, and numbers that neither
// comes before share a rank.
template <typename Before> void rankNumbers(size_t numbers, std::vector<int>& ids, Before before) {
    std::vector<int> byOrder(numbers);
    std::iota(byOrder.begin(), byOrder.end(), 0);
    std::sort(byOrder.begin(), byOrder.end(), before);
    std::vector<int> rankOf(numbers);
    int current = 0;
    for (size_t k = 0; k < byOrder.size(); ++k) {
        if (k > 0 && before(byOrder[k - 1], byOrder[k]))
            ++current;
        rankOf[size_t(byOrder[k])] = current;
    }
    for (int& id : ids)
        id = rankOf[size_t(id)];
}

QString textOfSortText(const SortText& text) {
    return text.utf16 ? QString(reinterpret_cast<const QChar*>(text.data), text.size)
                      : QString::fromUtf8(static_cast<const char*>(text.data), text.size);
}

} // namespace

std::vector<int> rankTexts(size_t count, const std::function<SortText(size_t)>& textOf) {
    std::vector<int> ids;
    std::vector<SortText> texts;
    numberSortTexts(count, textOf, ids, texts);
    rankNumbers(texts.size(), ids,
                [&](int a, int b) { return compareSortTexts(texts[size_t(a)], texts[size_t(b)]) < 0; });
    return ids;
}

std::vector<int> rankDates(const QList<int>& order, size_t count, const std::function<SortText(size_t)>& textOf,
                           const QDate& today, const DateFormat& dates) {
    std::vector<int> ids;
    std::vector<SortText> texts;
    numberSortTexts(count, textOf, ids, texts);
    std::vector<double> days(texts.size());
    bool allRead = true;
    for (size_t id = 0; id < texts.size(); ++id) {
        try {
            days[id] = dateTimeDays(textOfSortText(texts[id]), today, dates);
        } catch (const ConvertError&) {
            days[id] = std::nan("");
            allRead = false;
        }
    }
    if (!allRead) {
        // The first row shown whose text is no date is the one named.
        for (const int row : order) {
            if (std::isnan(days[size_t(ids[size_t(row)])]))
                dateTimeDays(textOfSortText(texts[size_t(ids[size_t(row)])]), today, dates); // throws
        }
        for (size_t id = 0; id < texts.size(); ++id) // a row `order` does not show
            if (std::isnan(days[id]))
                dateTimeDays(textOfSortText(texts[id]), today, dates);
    }
    rankNumbers(texts.size(), ids, [&](int a, int b) { return days[size_t(a)] < days[size_t(b)]; });
    return ids;
}

void sortRowOrderByRank(QList<int>& order, const std::vector<int>& rankOfRow, bool reversed) {
    if (order.size() < 2)
        return;
    int ranks = 0;
    for (const int row : std::as_const(order))
        ranks = std::max(ranks, rankOfRow[size_t(row)] + 1);
    const auto rankOf = [&](int row) {
        const int r = rankOfRow[size_t(row)];
        return size_t(reversed ? ranks - 1 - r : r);
    };
    // A counting sort: rows of one rank keep their order.
    std::vector<int> start(size_t(ranks) + 1, 0);
    for (const int row : std::as_const(order))
        ++start[rankOf(row) + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    QList<int> sorted(order.size());
    for (const int row : std::as_const(order))
        sorted[start[rankOf(row)]++] = row;
    order = std::move(sorted);
}

void ListSortState::headerClick(int column) {
    sortColumn = column;
    sortReversed = sortColumn == lastSortColumn ? 1 - sortReversed : 0;
    lastSortColumn = sortColumn;
}

} // namespace quilo
