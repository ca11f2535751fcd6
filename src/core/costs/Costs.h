#pragma once

#include "core/platform/NumberText.h"

#include <QLocale>
#include <QString>

namespace quilo {

// The UTF-16 code of the first character of `text`, 0 for an empty text.
int firstCharCode(const QString& text);

// Formats `value` with the pattern "0.00": at least one integer digit, exactly two
// decimals, the locale's decimal separator, no thousands separator, a leading minus for
// a negative value. The value is first taken to 15 significant digits (the decimal
// precision of a double), so that a decimal half such as 1.005 or 0.125 rounds away
// from zero as it reads, and binary noise such as 0.30000000000000004 vanishes.
// A value that rounds to zero prints without a sign; infinity and NaN (no figure at all)
// print as zero, as a figure the calculation did not work out does.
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
