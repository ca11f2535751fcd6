#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

namespace quilo {

// The short date pattern of the locale with the year widened to four digits
// ("dd.MM.yy" becomes "dd.MM.yyyy"); yyyy-MM-dd for the C locale.
QString shortDatePattern(const QLocale& locale = QLocale());

// Date to text by the locale's short date pattern with a four-digit year.
QString dateToText(const QDate& date, const QLocale& locale = QLocale());

// Text to date by the same rules. Every text dateToText writes converts back to the
// same date; one- or two-digit day and month and a two-digit year (placed within
// fifty years of `today`) are accepted too. Leading and trailing blanks are ignored.
// Throws ConvertError naming the text when it is no date.
QDate textToDate(const QString& text, const QDate& today, const QLocale& locale = QLocale());

// As textToDate, but gives an invalid date instead of throwing.
QDate tryTextToDate(const QString& text, const QDate& today, const QLocale& locale = QLocale());

// The locale's decimal separator.
QString decimalSeparator(const QLocale& locale = QLocale());

} // namespace quilo
