#pragma once

#include <QLocale>
#include <QString>

namespace quilo {

// The UTF-16 code of the first character of `text`, 0 for an empty text.
int firstCharCode(const QString& text);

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

// Reads a whole number of users: blanks around it, an optional sign, ASCII digits only,
// within the range of a 32-bit signed integer.
bool readWholeNumber(const QString& text, qint32& value);

// Formats `value` with the pattern "0.00": at least one integer digit, exactly two
// decimals, the locale's decimal separator, no thousands separator, a leading minus for
// a negative value. The value is first taken to 15 significant digits (the decimal
// precision of a double), so that a decimal half such as 1.005 or 0.125 rounds away
// from zero as it reads, and binary noise such as 0.30000000000000004 vanishes.
// A value that rounds to zero prints without a sign.
QString formatCost(double value, const QLocale& locale = QLocale());

// The figures of the cost calculator, as text.
struct CostInput {
    QString price;
    QString users;
    QString pricePerUser; // price per user given by the user; empty: derived from the price
};

struct CostResult {
    bool ran = false;         // false: price or users empty, nothing to show
    bool failed = false;      // a figure did not read or the arithmetic failed
    QString pricePerUserText; // formatted price per user (zero when not worked out)
    QString totalText;        // formatted total costs (zero when not worked out)
};

// The cost calculation. Nothing runs when the price or the number of users is empty
// after trimming. Otherwise the price and the users are read; the price per user is the
// given figure when there is one, else price / users; the total is users times the
// unrounded price per user. A text that does not read, a number of users below 1 or a
// result too large for a double fail the calculation; what had not been worked out by
// then shows zero.
CostResult calculateCosts(const CostInput& input, const QLocale& locale = QLocale());

} // namespace quilo
