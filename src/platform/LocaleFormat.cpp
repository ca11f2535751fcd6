/*
 * Converts dates to and from text by the locale's short date pattern, with the year widened to
 * four digits. cacheFor keeps, per thread, one locale's pattern and whether it is purely numeric.
 * Both directions branch on that. Numeric patterns are written with C-locale ASCII digits and read
 * back by readNumericDate. Other patterns, such as ones with month names, go through QLocale.
 * textToDate is tryTextToDate plus a ConvertError for an invalid result.
 */
#include "platform/LocaleFormat.h"
#include "platform/Errors.h"
#include "platform/TextRules.h"

namespace quilo {

namespace {

// The pieces of a numeric short date pattern: the order of day, month and year.
struct NumericPattern {
    // True only when exactly three distinct fields were found and nothing else disqualified the
    // pattern.
    bool numeric = false;
    char order[3] = {0, 0, 0}; // 'd', 'M', 'y' in the order they appear
    QString suffix;            // the literal text after the last number (Bulgarian " г.", Hungarian ".")
};

// Scans the pattern once. Quoted text is skipped, except after the third field, where it joins the
// suffix. Runs of d or M longer than two, a repeated or fourth field, or any other letter make the
// result non-numeric. For example, "dd.MM.yyyy" gives order d, M, y with an empty suffix.
NumericPattern analyse(const QString& pattern) {
    NumericPattern result;
    int found = 0;
    bool inQuote = false;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\'')) {
            inQuote = !inQuote;
            continue;
        }
        if (inQuote) {
            if (found == 3)
                result.suffix += c;
            continue;
        }
        if (c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y')) {
            int run = 1;
            while (i + run < pattern.size() && pattern.at(i + run) == c)
                ++run;
            if ((c == QLatin1Char('d') || c == QLatin1Char('M')) && run > 2)
                return {}; // day or month names
            if (found == 3)
                return {};
            for (int k = 0; k < found; ++k)
                if (result.order[k] == c.toLatin1())
                    return {};
            result.order[found++] = c.toLatin1();
            // Skips the rest of the run, so "yyyy" counts as one field.
            i += run - 1;
        } else if (c.isLetter()) {
            return {}; // anything else (era, weekday) is not a plain numeric date
        } else if (found == 3) {
            result.suffix += c;
        }
    }
    result.numeric = found == 3;
    return result;
}

// Reads three groups of ASCII digits. Between them stands a separator: a run of characters
// that are neither letters nor digits (blanks and direction marks included), the same run
// both times. The pattern's text after the year, such as " г." or ".", may follow.
bool readNumericDate(const QString& text, const NumericPattern& pattern, const QDate& today, QDate& out) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    const QString suffix = [&] {
        qsizetype b = 0, e = pattern.suffix.size();
        while (b < e && isBlank(pattern.suffix.at(b)))
            ++b;
        while (e > b && isBlank(pattern.suffix.at(e - 1)))
            --e;
        return pattern.suffix.mid(b, e - b);
    }();
    // With suffix "г.", the text "12.03.2024 г." loses "г." and then the blank before it.
    if (!suffix.isEmpty() && QStringView(text).sliced(begin, end - begin).endsWith(suffix)) {
        end -= suffix.size();
        while (end > begin && isBlank(text.at(end - 1)))
            --end;
    }
    int values[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int group = 0;
    QStringView separators[2];
    qsizetype i = begin;
    while (i < end) {
        const ushort u = text.at(i).unicode();
        if (u >= '0' && u <= '9') {
            // More than four digits in a group is no date; this also keeps values far from
            // overflow.
            if (++digits[group] > 4)
                return false;
            values[group] = values[group] * 10 + (u - '0');
            ++i;
            continue;
        }
        // A non-ASCII digit or a letter rejects the text, as does a separator before a group's
        // first digit or after the third group.
        if (text.at(i).isLetterOrNumber() || digits[group] == 0 || group == 2)
            return false;
        const qsizetype runStart = i;
        while (i < end && !text.at(i).isLetterOrNumber())
            ++i;
        separators[group] = QStringView(text).sliced(runStart, i - runStart);
        ++group;
    }
    // Exactly three groups with the same separator, so "1.2-2024" is refused.
    if (group != 2 || digits[2] == 0 || separators[0] != separators[1])
        return false;
    int day = 0, month = 0, year = 0, yearDigits = 0;
    for (int k = 0; k < 3; ++k) {
        switch (pattern.order[k]) {
        case 'd':
            if (digits[k] > 2)
                return false;
            day = values[k];
            break;
        case 'M':
            if (digits[k] > 2)
                return false;
            month = values[k];
            break;
        default:
            year = values[k];
            yearDigits = digits[k];
        }
    }
    // A year of one or three digits is refused, so "1.2.024" is no date.
    if (yearDigits != 2 && yearDigits != 4)
        return false;
    if (yearDigits == 2) {
        const int low = today.year() - 50;
        // Maps two-digit years into [today-50, today+49]. With today in 2024, low is 1974 and the
        // century start is 1900. "24" gives 1924, below 1974, so it becomes 2024. "80" stays 1980.
        // The double modulo keeps the century start right when low is negative.
        year = low - (low % 100 + 100) % 100 + year; // first year >= century start with these digits
        if (year < low)
            year += 100;
    }
    // QDate rejects impossible combinations such as day 0, month 13 or February 30.
    const QDate date(year, month, day);
    if (!date.isValid())
        return false;
    out = date;
    return true;
}

struct PatternCache {
    QString localeName;
    QString pattern;
    NumericPattern numeric;
};

const PatternCache& cacheFor(const QLocale& locale) {
    // One entry per thread: switching between locales recomputes the pattern each time. An empty
    // pattern marks the first use.
    thread_local PatternCache cache;
    const QString name = locale.name();
    if (cache.pattern.isEmpty() || cache.localeName != name) {
        cache.localeName = name;
        cache.pattern = shortDatePattern(locale);
        cache.numeric = analyse(cache.pattern);
    }
    return cache;
}

} // namespace

QString shortDatePattern(const QLocale& locale) {
    // The C locale gets the ISO order.
    if (locale.language() == QLocale::C)
        return QStringLiteral("yyyy-MM-dd");
    const QString source = locale.dateFormat(QLocale::ShortFormat);
    QString result;
    bool inQuote = false;
    // Copies the locale's pattern, turning each unquoted run of y into "yyyy" and passing quoted
    // text through. For example, "d/M/yy" becomes "d/M/yyyy".
    for (int i = 0; i < source.size(); ++i) {
        const QChar c = source.at(i);
        if (c == QLatin1Char('\''))
            inQuote = !inQuote;
        if (!inQuote && c == QLatin1Char('y')) {
            while (i + 1 < source.size() && source.at(i + 1) == QLatin1Char('y'))
                ++i;
            result += QStringLiteral("yyyy");
        } else {
            result += c;
        }
    }
    return result;
}

QString dateToText(const QDate& date, const QLocale& locale) {
    const PatternCache& cache = cacheFor(locale);
    // Numbers always in ASCII digits, so that every date written reads back.
    if (cache.numeric.numeric)
        return QLocale::c().toString(date, cache.pattern);
    // A non-numeric pattern, such as one with month names, keeps the locale's own names and
    // digits.
    return locale.toString(date, cache.pattern);
}

QDate tryTextToDate(const QString& text, const QDate& today, const QLocale& locale) {
    const PatternCache& cache = cacheFor(locale);
    QDate date;
    // A numeric pattern never falls back to the locale's parser, so only the rules of
    // readNumericDate apply.
    if (cache.numeric.numeric) {
        if (readNumericDate(text, cache.numeric, today, date))
            return date;
        return {};
    }
    // Blanks as isBlank defines them are trimmed from both ends before the locale reads the text.
    QString trimmed = text;
    while (!trimmed.isEmpty() && isBlank(trimmed.front()))
        trimmed.remove(0, 1);
    while (!trimmed.isEmpty() && isBlank(trimmed.back()))
        trimmed.chop(1);
    return locale.toDate(trimmed, cache.pattern);
}

QDate textToDate(const QString& text, const QDate& today, const QLocale& locale) {
    const QDate date = tryTextToDate(text, today, locale);
    if (!date.isValid())
        throw ConvertError(text, ConvertError::Date);
    return date;
}

QString decimalSeparator(const QLocale& locale) {
    // Returned as a string, since a locale's separator need not be a single character.
    return locale.decimalPoint();
}

} // namespace quilo
