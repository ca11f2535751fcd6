#include "lists/ListSort.h"
#include "platform/Errors.h"
#include "platform/LocaleFormat.h"

#include <QTime>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace quilo {

namespace {

inline char16_t FoldUpper(char16_t u) { return (u >= u'a' && u <= u'z') ? char16_t(u - 32) : u; }

int Sign(double d) { return (d > 0) - (d < 0); }

// Whole days between two values plus one, with the sign of their difference.
int DayDistance(double first, double second) {
    const double diff = first - second;
    if (diff == 0)
        return 0;
    const double days = std::trunc(diff) + (diff > 0 ? 1 : -1);
    return int(std::clamp(days, double(INT_MIN), double(INT_MAX)));
}

bool IsBlank(QChar c) { return c.unicode() <= 0x20; }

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

int CompareText(const QString& s1, const QString& s2) {
    const qsizetype n1 = s1.size(), n2 = s2.size();
    const qsizetype n = std::min(n1, n2);
    const char16_t* a = QStringView(s1).utf16();
    const char16_t* b = QStringView(s2).utf16();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = FoldUpper(a[i]);
        const char16_t y = FoldUpper(b[i]);
        if (x != y)
            return int(x) - int(y);
    }
    return int(n1 - n2);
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

void SortRowOrder(QList<int>& order, const QStringList& cells, int tag, bool reversed, const QDate& today,
                  const QLocale& locale) {
    if (order.size() < 2)
        return;
    std::vector<int> sorted(order.cbegin(), order.cend());
    const SortKind kind = SortKindForTag(tag);
    if (kind == SortKind::Text) {
        std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) {
            const int c = CompareText(cells.at(a), cells.at(b));
            return reversed ? c > 0 : c < 0;
        });
    } else {
        // Every cell takes part in at least one compare, so converting each one once up
        // front fails exactly when the compares would.
        std::vector<double> keys(cells.size());
        for (int row : sorted) {
            const QString& cell = cells.at(row);
            switch (kind) {
            case SortKind::Integer:
                keys[row] = double(IntegerOrZero(cell));
                break;
            case SortKind::Date:
                keys[row] = DateTimeDays(cell, today, locale);
                break;
            default:
                keys[row] = NumberValue(cell, locale);
            }
        }
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&](int a, int b) { return reversed ? keys[a] > keys[b] : keys[a] < keys[b]; });
    }
    order = QList<int>(sorted.cbegin(), sorted.cend());
}

void ListSortState::HeaderClick(int column) {
    SortColumn = column;
    SortReversed = SortColumn == LastSortColumn ? 1 - SortReversed : 0;
    LastSortColumn = SortColumn;
}

} // namespace quilo
