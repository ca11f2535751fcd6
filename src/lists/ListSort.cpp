#include "lists/ListSort.h"
#include "platform/Errors.h"
#include "platform/LocaleFormat.h"

#include <QTime>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quilo {

namespace {

inline char16_t FoldUpper(char16_t u) {
    return (u >= u'a' && u <= u'z') ? char16_t(u - 32) : u;
}

int Sign(double d) {
    return (d > 0) - (d < 0);
}

// Whole days between two values plus one, with the sign of their difference.
int DayDistance(double first, double second) {
    const double diff = first - second;
    if (diff == 0)
        return 0;
    const double days = std::trunc(diff) + (diff > 0 ? 1 : -1);
    return int(std::clamp(days, double(INT_MIN), double(INT_MAX)));
}

bool IsBlank(QChar c) {
    return c.unicode() <= 0x20;
}

// A time of day: hours and minutes, optionally seconds.
QTime ReadTime(const QString& text) {
    for (const char* format : {"h:mm:ss", "h:mm", "hh:mm:ss", "hh:mm"}) {
        const QTime t = QTime::fromString(text, QLatin1String(format));
        if (t.isValid())
            return t;
    }
    return {};
}

} // namespace

SortKind SortKindForTag(int tag) {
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

int CompareFolded(QStringView s1, QStringView s2) {
    const qsizetype n1 = s1.size(), n2 = s2.size();
    const qsizetype n = std::min(n1, n2);
    const char16_t* a = s1.utf16();
    const char16_t* b = s2.utf16();
    if (a == b)
        return int(n1 - n2); // the same text (shared), or one the beginning of the other
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = FoldUpper(a[i]);
        const char16_t y = FoldUpper(b[i]);
        if (x != y)
            return int(x) - int(y);
    }
    return int(n1 - n2);
}

} // namespace

int CompareText(const QString& s1, const QString& s2) {
    return CompareFolded(s1, s2);
}

qint64 IntegerOrZero(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

double DateTimeDays(const QString& text, const QDate& today, const QLocale& locale) {
    QDate date = TryTextToDate(text, today, locale);
    QTime time(0, 0);
    if (!date.isValid()) {
        // A date followed by blanks and a time of day.
        qsizetype begin = 0, end = text.size();
        while (begin < end && IsBlank(text.at(begin)))
            ++begin;
        while (end > begin && IsBlank(text.at(end - 1)))
            --end;
        qsizetype gap = begin;
        while (gap < end && !IsBlank(text.at(gap)))
            ++gap;
        qsizetype timeStart = gap;
        while (timeStart < end && IsBlank(text.at(timeStart)))
            ++timeStart;
        if (gap < end) {
            date = TryTextToDate(text.mid(begin, gap - begin), today, locale);
            time = ReadTime(text.mid(timeStart, end - timeStart));
        }
        if (!date.isValid() || !time.isValid())
            throw ConvertError(text, QStringLiteral("date"));
    }
    return double(date.toJulianDay()) + time.msecsSinceStartOfDay() / 86400000.0;
}

double NumberValue(const QString& text, const QLocale& locale) {
    QString trimmed = text.trimmed();
    const QString separator = DecimalSeparator(locale);
    bool ok = false;
    if (separator != QLatin1String(".")) {
        if (trimmed.contains(QLatin1Char('.')))
            throw ConvertError(text, QStringLiteral("floating point value"));
        trimmed.replace(separator, QLatin1String("."));
    }
    const double value = trimmed.toDouble(&ok);
    if (!ok || trimmed.isEmpty())
        throw ConvertError(text, QStringLiteral("floating point value"));
    return value;
}

int CompareCells(int tag, const QString& s1, const QString& s2, bool reversed, const QDate& today,
                 const QLocale& locale) {
    const QString& first = reversed ? s2 : s1;
    const QString& second = reversed ? s1 : s2;
    switch (SortKindForTag(tag)) {
    case SortKind::Integer:
        return Sign(double(IntegerOrZero(first) - IntegerOrZero(second)));
    case SortKind::Date:
        return DayDistance(DateTimeDays(first, today, locale), DateTimeDays(second, today, locale));
    case SortKind::Number:
        return DayDistance(NumberValue(first, locale), NumberValue(second, locale));
    case SortKind::Text:
        break;
    }
    return CompareText(first, second);
}

namespace {

// A cell's text as a key; the cells outlive the sort.
std::u16string_view View(QStringView text) {
    return std::u16string_view(text.utf16(), size_t(text.size()));
}

// A row and the key it sorts by.
struct KeyedRow {
    double key;
    int row;
};

// Text keys: the rank of each cell among the column's different texts, equal ranks for
// texts that compare equal. Sorting the few different texts and then the rows by a number
// gives the order the text compare gives, without comparing long texts row by row.
void RankTexts(std::vector<KeyedRow>& keyed, const QStringList& cells) {
    std::unordered_map<std::u16string_view, int> idOf; // text -> its number among the different texts
    std::vector<QStringView> texts;
    for (KeyedRow& k : keyed) {
        const QStringView text(cells.at(k.row));
        const auto [found, added] = idOf.try_emplace(View(text), int(texts.size()));
        if (added)
            texts.push_back(text);
        k.key = found->second;
    }
    std::vector<int> byText(texts.size());
    std::iota(byText.begin(), byText.end(), 0);
    std::sort(byText.begin(), byText.end(),
              [&](int a, int b) { return CompareFolded(texts[size_t(a)], texts[size_t(b)]) < 0; });
    std::vector<double> rank(texts.size());
    double current = 0;
    for (size_t i = 0; i < byText.size(); ++i) {
        if (i > 0 && CompareFolded(texts[size_t(byText[i - 1])], texts[size_t(byText[i])]) != 0)
            ++current;
        rank[size_t(byText[i])] = current;
    }
    for (KeyedRow& k : keyed)
        k.key = rank[size_t(k.key)];
}

// Date and number keys: each different text converted once, in the order the rows are
// shown, so the first text that does not convert is the one named, as before.
template <typename Convert> void ConvertOnce(std::vector<KeyedRow>& keyed, const QStringList& cells, Convert convert) {
    std::unordered_map<std::u16string_view, double> known;
    for (KeyedRow& k : keyed) {
        const std::u16string_view text = View(cells.at(k.row));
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

} // namespace

void SortRowOrder(QList<int>& order, const QStringList& cells, int tag, bool reversed, const QDate& today,
                  const QLocale& locale) {
    if (order.size() < 2)
        return;
    // Every cell takes part in at least one compare, so finding each row's key up front
    // fails exactly when the compares would.
    std::vector<KeyedRow> keyed;
    keyed.reserve(size_t(order.size()));
    for (int row : order)
        keyed.push_back({0, row});
    switch (SortKindForTag(tag)) {
    case SortKind::Text:
        RankTexts(keyed, cells);
        break;
    case SortKind::Integer:
        for (KeyedRow& k : keyed)
            k.key = double(IntegerOrZero(cells.at(k.row)));
        break;
    case SortKind::Date:
        ConvertOnce(keyed, cells, [&](const QString& cell) { return DateTimeDays(cell, today, locale); });
        break;
    case SortKind::Number:
        ConvertOnce(keyed, cells, [&](const QString& cell) { return NumberValue(cell, locale); });
        break;
    }
    std::stable_sort(keyed.begin(), keyed.end(), [reversed](const KeyedRow& a, const KeyedRow& b) {
        return reversed ? a.key > b.key : a.key < b.key;
    });
    for (qsizetype i = 0; i < order.size(); ++i)
        order[i] = keyed[size_t(i)].row;
}

void ListSortState::HeaderClick(int column) {
    SortColumn = column;
    SortReversed = SortColumn == LastSortColumn ? 1 - SortReversed : 0;
    LastSortColumn = SortColumn;
}

} // namespace quilo
