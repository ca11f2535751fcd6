#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace quilo {

// Reading the numbers of a record: prices in the locale's decimal form, users as whole
// numbers. The cost calculator and the totals of the licence list read them alike.

// The characters of a record's price that can belong to a number: the digits 0 to 9, ","
// and ".", in their order. Everything else (blanks, currency signs and names, letters,
// the minus sign, apostrophes) is dropped; nothing is replaced.
QString normalisePrice(const QString& text);

// Reads a decimal number as the cost calculator accepts it: blanks around it, an optional
// sign ("+" or "-", or the locale's own signs), ASCII digits with at most one decimal
// separator of the locale and at least one digit ("12," and ",5" read as 12 and 0.5).
// The integer part may be grouped with the locale's group separator ("1.234,50" in
// German, "1,234.50" in English): 1 to 3 digits, not starting with 0, before the first
// separator, exactly 3 digits after each. A separator anywhere else ("1.23,4", "0.500",
// "1.234,5.6" in German), exponents and any other character are refused, as is a
// number too large for a double. Returns false when the text is no such number.
bool readDecimal(const QString& text, double& value, const QLocale& locale = QLocale());

// How a register writes the decimals of its prices: "1.234,50" (a comma before the decimals,
// points between thousands) or "1,234.50" (the other way round).
enum class DecimalMark { Comma, Point };

// The mark of the locale's decimal separator (a comma for German, a point for English and C).
DecimalMark decimalMarkOf(const QLocale& locale = QLocale());

// Reads a price as a register holds it: blanks, currency signs and names, apostrophes and
// other characters are left out (normalisePrice); a minus before the first digit ("-30",
// "EUR -30", "−30") makes it negative; the rest is read by readDecimal with `mark` as the
// decimal separator and the other mark between groups of thousands.
bool readPrice(const QString& text, DecimalMark mark, double& value);

// The mark the prices of a register are written with, decided from all of them as a file's
// date format is: the mark under which more of them read (prices such as "10.000" or "5",
// which read under both, decide nothing); the locale's when that does not settle it.
DecimalMark detectDecimalMark(const QStringList& prices, const QLocale& locale = QLocale());
// The same one price at a time: each price's vote (+1 when it reads with a comma only, -1 when
// with a point only, else 0) added up, then decided.
int decimalMarkVote(const QString& price);
DecimalMark decimalMarkOfVotes(int votes, const QLocale& locale = QLocale());

// Reads a whole number of users: blanks around it, an optional sign, ASCII digits only,
// within the range of a 32-bit signed integer.
bool readWholeNumber(const QString& text, qint32& value);

} // namespace quilo
