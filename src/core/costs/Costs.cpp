/*
 * Formats money figures and runs the cost calculator. formatCost prints a double as text with 15
 * significant digits, then rounds the decimal digits by hand to hundredths, half away from zero,
 * so rounding follows the digits as they read rather than the binary value. calculateCosts reads
 * the input texts with the helpers of NumberText and TextRules, works out price per user and total
 * inside a lambda that stops at the first failure, and always formats both figures, so a figure
 * not reached shows zero.
 */
#include "core/costs/Costs.h"

#include "core/platform/TextRules.h"

#include <charconv>
#include <cmath>
#include <string>

namespace quilo {

int firstCharCode(const QString& text) {
    return text.isEmpty() ? 0 : text.front().unicode();
}

QString formatCost(double value, const QLocale& locale) {
    // Infinity and NaN are printed as zero.
    if (!std::isfinite(value))
        value = 0;
    // Fifteen significant digits: d.dddddddddddddde±x.
    char buffer[64];
    // The sign is dealt with separately, so only the magnitude is printed; 14 digits after the
    // point make 15 significant ones, for example "1.00500000000000e+00".
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 14);
    const std::string scientific(buffer, written.ptr);
    const std::size_t e = scientific.find('e');
    std::string significant;
    for (std::size_t i = 0; i < e; ++i)
        if (scientific[i] != '.')
            significant += scientific[i];
    // stoi reads exponents such as "+00" or "-03".
    const int exponent = std::stoi(scientific.substr(e + 1));

    // The digits down to the hundredths, and the thousandths digit that decides the rounding.
    const int keep = exponent + 1 + 2;
    std::string kept;
    char next = '0';
    // When keep is 0 or more and the digits run out, zeros fill in; next is the first digit
    // dropped, '5' in the 1.005 example.
    if (keep >= 0) {
        for (int i = 0; i < keep; ++i)
            kept += i < int(significant.size()) ? significant[std::size_t(i)] : '0';
        if (keep < int(significant.size()))
            next = significant[std::size_t(keep)];
    }
    // Rounds up with a carry: kept "100" with next '5' becomes "101", giving 1.01; 9.999 gives
    // kept "999", which carries to "1000", giving 10.00.
    if (next >= '5') {
        int i = int(kept.size()) - 1;
        for (; i >= 0 && kept[std::size_t(i)] == '9'; --i)
            kept[std::size_t(i)] = '0';
        if (i >= 0)
            ++kept[std::size_t(i)];
        else
            kept.insert(kept.begin(), '1');
    }
    // Pads to at least one integer digit and two decimals: "" becomes "000" and "1" becomes "001",
    // giving 0.01.
    while (kept.size() < 3)
        kept.insert(kept.begin(), '0');
    std::size_t firstDigit = 0;
    // Leading zeros go, but at least three digits stay.
    while (firstDigit + 3 < kept.size() && kept[firstDigit] == '0')
        ++firstDigit;
    kept.erase(0, firstDigit);

    // A figure that rounds to zero, such as -0.001, prints "0.00" without a minus.
    const bool zero = kept.find_first_not_of('0') == std::string::npos;
    const QString integerPart = QString::fromLatin1(kept.data(), qsizetype(kept.size() - 2));
    const QString decimals = QString::fromLatin1(kept.data() + kept.size() - 2, 2);
    const QString sign = value < 0 && !zero ? locale.negativeSign() : QString();
    return sign + integerPart + locale.decimalPoint() + decimals;
}

CostResult calculateCosts(const CostInput& input, const QLocale& locale) {
    CostResult result;
    // ran stays false and both texts stay empty, which marks nothing to show.
    if (trimBlanks(input.price).isEmpty() || trimBlanks(input.users).isEmpty())
        return result;
    result.ran = true;

    double pricePerUser = 0;
    double total = 0;
    // Each step either works out its figure or fails the rest of the calculation.
    result.failed = [&] {
        double price = 0;
        if (!readDecimal(input.price, price, locale))
            return true;
        qint32 users = 0;
        // Zero or negative users fail, so the division below never divides by zero.
        if (!readWholeNumber(input.users, users) || users < 1)
            return true;
        if (trimBlanks(input.pricePerUser).isEmpty()) {
            // With no figure given, the price is divided evenly; for example, price 100 and 3
            // users give 33.333…, shown as 33.33.
            pricePerUser = price / users;
        } else if (!readDecimal(input.pricePerUser, pricePerUser, locale)) {
            return true;
        }
        // The total uses the unrounded price per user, so the example gives 100.00 rather than 3 ×
        // 33.33.
        const double product = double(users) * pricePerUser;
        // An overflowing product fails the calculation, and total keeps 0.
        if (!std::isfinite(product))
            return true;
        total = product;
        return false;
    }();

    // Both figures are formatted even on failure, so both texts always hold a number.
    result.pricePerUserText = formatCost(pricePerUser, locale);
    result.totalText = formatCost(total, locale);
    return result;
}

} // namespace quilo
