#pragma once

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace quilo {

// The short date pattern of the locale with the year widened to four digits
// ("dd.MM.yy" becomes "dd.MM.yyyy"); yyyy-MM-dd for the C locale.
QString shortDatePattern(const QLocale& locale = QLocale());

// The form dates are written in: a QDate::toString pattern such as "dd.MM.yyyy", read by
// the lenient rules of textToDate below. A licence file keeps the format it was written
// in, whatever the locale of the machine that opens it.
class DateFormat {
public:
    // The default locale's short date format.
    DateFormat();
    // The locale's short date format (shortDatePattern).
    static DateFormat ofLocale(const QLocale& locale);
    // A pattern of its own, such as "yyyy-MM-dd", written with ASCII digits whatever the locale.
    static DateFormat ofPattern(const QString& pattern);

    const QString& pattern() const { return m_pattern; }

    // Whether `text` is a date in this format written with the format's separators ("1.2.25"
    // is in dd.MM.yyyy; "01/02/2025", which the lenient reading also takes, is not).
    bool isWrittenIn(const QString& text, const QDate& today) const;

    friend bool operator==(const DateFormat& a, const DateFormat& b) {
        return a.m_pattern == b.m_pattern && (a.m_numeric || a.m_locale == b.m_locale);
    }

private:
    DateFormat(const QString& pattern, const QLocale& locale);
    friend QString dateToText(const QDate& date, const DateFormat& format);
    friend QDate tryTextToDate(const QString& text, const QDate& today, const DateFormat& format);

    QString m_pattern;
    QLocale m_locale; // for a pattern that is not purely numeric (month names)
    // A purely numeric pattern: the order of day, month and year ('d', 'M', 'y'), the text
    // between the first two numbers and the text after the last one.
    bool m_numeric = false;
    char m_order[3] = {0, 0, 0};
    QString m_separator;
    QString m_suffix;
};

// Date to text and back in a given format, by the rules of the functions below.
QString dateToText(const QDate& date, const DateFormat& format);
QDate textToDate(const QString& text, const QDate& today, const DateFormat& format);
QDate tryTextToDate(const QString& text, const QDate& today, const DateFormat& format);

// How a date the user typed was read (readTypedDate).
struct TypedDate {
    enum Reading {
        FileFormat,  // in the register's own format
        LocaleOrder, // in the order of the user's locale
        Iso,         // as year-month-day
    };
    QDate date; // invalid: the text is no date in any of the readings
    Reading reading = FileFormat;
    // The text is a date in the register's format and in the locale's order, the two give
    // different dates, and the separators do not settle which was meant: `date` is the
    // register format's reading, `otherDate` the locale's.
    bool ambiguous = false;
    QDate otherDate;
};

// Reads a date as the user typed it into a register whose dates are written in `file`. A text
// written in the register's format (its separators) is read in it; one written as the locale
// writes dates (its separators and order) is read in the locale's order; one that is neither
// is read leniently in the register's format, else in the locale's order, else as
// year-month-day with a four-digit year first. A text both the register's format and the
// locale read, as different dates, with separators that both share or neither uses, is read
// in the register's format and marked ambiguous.
TypedDate readTypedDate(const QString& text, const QDate& today, const DateFormat& file,
                        const QLocale& locale = QLocale());

// Date to text by the locale's short date pattern with a four-digit year.
QString dateToText(const QDate& date, const QLocale& locale = QLocale());

// Text to date by the same rules. Every text dateToText writes converts back to the
// same date; one- or two-digit day and month and a two-digit year (placed within
// fifty years of `today`) are accepted too. Leading and trailing blanks are ignored.
// Throws ConvertError naming the text when it is no date.
QDate textToDate(const QString& text, const QDate& today, const QLocale& locale = QLocale());

// As textToDate, but gives an invalid date instead of throwing.
QDate tryTextToDate(const QString& text, const QDate& today, const QLocale& locale = QLocale());

// Whether the user's paper is US Letter rather than A4: the territory of the locale for
// paper (LC_ALL, else LC_PAPER, else LANG; the system locale when none is set) is one that
// prints on Letter (the United States, Canada, Mexico, the Philippines and the countries of
// Central and South America that use it).
bool usesLetterPaper();
bool usesLetterPaper(const QLocale& paperLocale);

// The locale's decimal separator.
QString decimalSeparator(const QLocale& locale = QLocale());

} // namespace quilo
