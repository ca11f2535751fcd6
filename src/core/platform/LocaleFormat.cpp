/*
 * Converts dates to and from text in a register's date format, and answers two locale questions:
 * the decimal mark and whether letter paper is used. A pattern is analysed once into its field
 * order, separator and suffix. When it has only numeric day, month and year fields,
 * readNumericDate reads dates, accepting any separator used twice and placing two-digit years in a
 * window around today, and dates are written with ASCII digits. Other patterns go to QLocale.
 * isWrittenIn adds a separator check, which readTypedDate uses to choose between the file's format
 * and the locale's own.
 */
#include "core/platform/LocaleFormat.h"
#include "core/platform/Errors.h"
#include "core/platform/TextRules.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace quilo {

namespace {

// The pieces of a numeric date pattern: the order of day, month and year.
struct NumericPattern {
    bool numeric = false;
    char order[3] = {0, 0, 0}; // 'd', 'M', 'y' in the order they appear
    QString separator;         // the literal text between the first two numbers
    QString suffix;            // the literal text after the last number (Bulgarian " г.", Hungarian ".")
};

NumericPattern analyse(const QString& pattern) {
    NumericPattern result;
    int found = 0;
    bool inQuote = false;
    // Literal text after the first field becomes the separator and text after the third becomes
    // the suffix. Text between the second and third fields is not kept, because readNumericDate
    // requires the same run in both places.
    const auto literal = [&](QChar c) {
        if (found == 1)
            result.separator += c;
        else if (found == 3)
            result.suffix += c;
    };
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // A quote switches literal mode on and off, so letters inside quotes count as text and not
        // as fields.
        if (c == QLatin1Char('\'')) {
            inQuote = !inQuote;
            continue;
        }
        if (inQuote) {
            literal(c);
            continue;
        }
        if (c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y')) {
            int run = 1;
            while (i + run < pattern.size() && pattern.at(i + run) == c)
                ++run;
            // A run of three or more d or M letters stands for a weekday or month name, so the
            // pattern is not numeric. A run of y of any length is one year field.
            if ((c == QLatin1Char('d') || c == QLatin1Char('M')) && run > 2)
                return {}; // day or month names
            // A fourth field, or a field that appears twice (such as d twice), also makes the
            // pattern non-numeric.
            if (found == 3)
                return {};
            for (int k = 0; k < found; ++k)
                if (result.order[k] == c.toLatin1())
                    return {};
            result.order[found++] = c.toLatin1();
            i += run - 1;
        } else if (c.isLetter()) {
            return {}; // anything else (era, weekday) is not a plain numeric date
        } else {
            literal(c);
        }
    }
    // Example: "dd.MM.yyyy" gives the order d, M, y with separator "."; "yyyy. MM. dd." gives the
    // order y, M, d with separator ". " and suffix ".".
    result.numeric = found == 3;
    return result;
}

// Cuts the characters isBlank accepts from both ends without copying the text.
QStringView trimmedView(QStringView text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.sliced(begin, end - begin);
}

// Whether the two texts are the same once blanks are left out.
bool sameWithoutBlanks(QStringView a, QStringView b) {
    qsizetype i = 0, j = 0;
    for (;;) {
        while (i < a.size() && isBlank(a.at(i)))
            ++i;
        while (j < b.size() && isBlank(b.at(j)))
            ++j;
        // The result is true only when both texts run out at the same time, so "." matches ". "
        // but does not match "/".
        if (i == a.size() || j == b.size())
            return i == a.size() && j == b.size();
        if (a.at(i++) != b.at(j++))
            return false;
    }
}

// Reads three groups of ASCII digits in the order given. Between them stands a separator: a
// run of characters that are neither letters nor digits (blanks and direction marks
// included), the same run both times; it goes to `separator`. The pattern's text after the
// year (`suffix`, trimmed), such as "г." or ".", may follow.
bool readNumericDate(const QString& text, const char (&order)[3], const QString& suffix, const QDate& today, QDate& out,
                     QStringView* separator = nullptr) {
    // Blanks around the whole text are skipped first, then a matching suffix and the blanks before
    // it, so "1.2.2024 г." and "1.2.2024г." both read.
    qsizetype begin = 0, end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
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
            // A group of more than four digits fails at once, which also keeps the values from
            // overflowing.
            if (++digits[group] > 4)
                return false;
            values[group] = values[group] * 10 + (u - '0');
            ++i;
            continue;
        }
        // These all fail: any other letter or number (non-ASCII digits included), a separator
        // before a group's first digit, and anything after the third group.
        if (text.at(i).isLetterOrNumber() || digits[group] == 0 || group == 2)
            return false;
        const qsizetype runStart = i;
        while (i < end && !text.at(i).isLetterOrNumber())
            ++i;
        // The whole run of characters that are neither letters nor numbers, blanks included,
        // counts as one separator.
        separators[group] = QStringView(text).sliced(runStart, i - runStart);
        ++group;
    }
    // The text needs exactly three groups with the same separator twice: "1.2.2024" reads, while
    // "1.2-2024" and "1.2" do not.
    if (group != 2 || digits[2] == 0 || separators[0] != separators[1])
        return false;
    int day = 0, month = 0, year = 0, yearDigits = 0;
    for (int k = 0; k < 3; ++k) {
        switch (order[k]) {
        case 'd':
            // Day and month take one or two digits; the year must have two or four, so "1.2.024"
            // fails.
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
    if (yearDigits != 2 && yearDigits != 4)
        return false;
    if (yearDigits == 2) {
        const int low = today.year() - 50;
        // The double modulo keeps the remainder non-negative. A two-digit year lands in the
        // hundred years that start fifty years before today. Example: in 2024, low is 1974, so
        // "74" gives 1974, "30" gives 1930 and is moved to 2030, and "73" gives 2073.
        year = low - (low % 100 + 100) % 100 + year; // first year >= century start with these digits
        if (year < low)
            year += 100;
    }
    // QDate rejects days that do not exist, so "31.02.2024" fails and `out` keeps its old value.
    const QDate date(year, month, day);
    if (!date.isValid())
        return false;
    out = date;
    // The separator is a view into `text`, so it stays valid only while the caller's text lives.
    if (separator)
        *separator = separators[0];
    return true;
}

} // namespace

// The C locale gets ISO order. For any other locale, each unquoted run of y in the short format is
// widened to four letters, so "dd/MM/yy" becomes "dd/MM/yyyy" and a written date keeps its
// century. Quoted text and the quotes themselves are copied unchanged.
QString shortDatePattern(const QLocale& locale) {
    if (locale.language() == QLocale::C)
        return QStringLiteral("yyyy-MM-dd");
    const QString source = locale.dateFormat(QLocale::ShortFormat);
    QString result;
    bool inQuote = false;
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

DateFormat::DateFormat(const QString& pattern, const QLocale& locale) : m_pattern(pattern), m_locale(locale) {
    const NumericPattern numeric = analyse(pattern);
    m_numeric = numeric.numeric;
    std::copy(std::begin(numeric.order), std::end(numeric.order), m_order);
    m_separator = numeric.separator;
    // The suffix is trimmed so that readNumericDate can match it at the end of text that it has
    // trimmed itself.
    m_suffix = trimmedView(numeric.suffix).toString();
}

DateFormat::DateFormat() : DateFormat(ofLocale(QLocale())) {}

DateFormat DateFormat::ofLocale(const QLocale& locale) {
    // Working the pattern out takes longer than a conversion: the last locale's is kept.
    struct Cache {
        QString localeName;
        std::optional<DateFormat> format;
    };
    // thread_local gives each thread its own cache, so no locking is needed. A call with another
    // locale name replaces the cached format, and each call returns a copy.
    thread_local Cache cache;
    const QString name = locale.name();
    if (!cache.format || cache.localeName != name) {
        cache.localeName = name;
        cache.format = DateFormat(shortDatePattern(locale), locale);
    }
    return *cache.format;
}

// These formats use the C locale for any month or weekday names that a non-numeric pattern
// contains.
DateFormat DateFormat::ofPattern(const QString& pattern) {
    return DateFormat(pattern, QLocale::c());
}

bool DateFormat::isWrittenIn(const QString& text, const QDate& today) const {
    if (!m_numeric)
        return tryTextToDate(text, today, *this).isValid();
    QDate date;
    QStringView separator;
    // readNumericDate accepts any separator used twice; here it must also equal the pattern's own
    // separator, blanks aside. So "1/2/2024" is not written in "dd.MM.yyyy", even though
    // tryTextToDate would read it.
    return readNumericDate(text, m_order, m_suffix, today, date, &separator) &&
           sameWithoutBlanks(separator, m_separator);
}

QString dateToText(const QDate& date, const DateFormat& format) {
    // Numbers always in ASCII digits, so that every date written reads back.
    if (format.m_numeric)
        return QLocale::c().toString(date, format.m_pattern);
    // Non-numeric patterns keep the format's locale for month and weekday names.
    return format.m_locale.toString(date, format.m_pattern);
}

QDate tryTextToDate(const QString& text, const QDate& today, const DateFormat& format) {
    QDate date;
    if (format.m_numeric) {
        if (readNumericDate(text, format.m_order, format.m_suffix, today, date))
            return date;
        return {};
    }
    // `today` plays no part on this path; the trimmed text must match the pattern as QLocale reads
    // it.
    return format.m_locale.toDate(trimmedView(text).toString(), format.m_pattern);
}

QDate textToDate(const QString& text, const QDate& today, const DateFormat& format) {
    const QDate date = tryTextToDate(text, today, format);
    // The error carries the text as it was given, untrimmed.
    if (!date.isValid())
        throw ConvertError(text, ConvertError::Date);
    return date;
}

QString dateToText(const QDate& date, const QLocale& locale) {
    return dateToText(date, DateFormat::ofLocale(locale));
}

QDate tryTextToDate(const QString& text, const QDate& today, const QLocale& locale) {
    return tryTextToDate(text, today, DateFormat::ofLocale(locale));
}

QDate textToDate(const QString& text, const QDate& today, const QLocale& locale) {
    return textToDate(text, today, DateFormat::ofLocale(locale));
}

TypedDate readTypedDate(const QString& text, const QDate& today, const DateFormat& file, const QLocale& locale) {
    TypedDate result;
    // Example with the file pattern "dd.MM.yyyy" and the locale pattern "M/d/yyyy": "03.04.2024"
    // fits only the file's separator and reads as 3 April, while "03/04/2024" fits only the
    // locale's and reads as 4 March.
    const DateFormat own = DateFormat::ofLocale(locale);
    const bool inFile = file.isWrittenIn(text, today);
    const bool inLocale = own.isWrittenIn(text, today);
    if (inFile != inLocale) {
        // The separators settle it.
        result.date = tryTextToDate(text, today, inFile ? file : own);
        result.reading = inFile ? TypedDate::FileFormat : TypedDate::LocaleOrder;
        return result;
    }
    const QDate fileDate = tryTextToDate(text, today, file);
    const QDate localeDate = tryTextToDate(text, today, own);
    // When both formats or neither fit their separators, the file's lenient reading wins. A
    // different valid reading in the locale's order is kept as otherDate with ambiguous set, so
    // "03-04-2024" gives 3 April with 4 March beside it.
    if (fileDate.isValid()) {
        result.date = fileDate;
        if (localeDate.isValid() && localeDate != fileDate) {
            result.ambiguous = true;
            result.otherDate = localeDate;
        }
        return result;
    }
    if (localeDate.isValid()) {
        result.date = localeDate;
        result.reading = TypedDate::LocaleOrder;
        return result;
    }
    // Year-month-day, unmistakable with its four-digit year in front.
    const QString trimmed = trimmedView(text).toString();
    int leadingDigits = 0;
    while (leadingDigits < trimmed.size() && trimmed.at(leadingDigits).unicode() >= '0' &&
           trimmed.at(leadingDigits).unicode() <= '9')
        ++leadingDigits;
    // Only a run of exactly four leading digits is tried as year-month-day, with any separator
    // used twice. The reading is set to Iso even when that parse gives no valid date.
    if (leadingDigits == 4) {
        result.date = tryTextToDate(trimmed, today, DateFormat::ofPattern(QStringLiteral("yyyy-MM-dd")));
        result.reading = TypedDate::Iso;
    }
    return result;
}

QString decimalSeparator(const QLocale& locale) {
    return locale.decimalPoint();
}

bool usesLetterPaper(const QLocale& paperLocale) {
    // Only the territories listed count as using letter paper; every other territory, including an
    // unknown one, gives false.
    switch (paperLocale.territory()) {
    case QLocale::UnitedStates:
    case QLocale::Canada:
    case QLocale::Mexico:
    case QLocale::Philippines:
    case QLocale::Chile:
    case QLocale::Colombia:
    case QLocale::Venezuela:
    case QLocale::CostaRica:
    case QLocale::Guatemala:
    case QLocale::Panama:
    case QLocale::PuertoRico:
    case QLocale::ElSalvador:
    case QLocale::DominicanRepublic:
    case QLocale::Nicaragua:
    case QLocale::Belize:
        return true;
    default:
        return false;
    }
}

bool usesLetterPaper() {
    // The first non-empty of LC_ALL, LC_PAPER and LANG decides on its own, with the encoding after
    // the dot cut off, so "en_US.UTF-8" is read as "en_US". The system locale is asked only when
    // all three are empty.
    for (const char* variable : {"LC_ALL", "LC_PAPER", "LANG"}) {
        const QString name = qEnvironmentVariable(variable);
        if (!name.isEmpty())
            return usesLetterPaper(QLocale(name.section(QLatin1Char('.'), 0, 0)));
    }
    return usesLetterPaper(QLocale::system());
}

} // namespace quilo
