/*
 * Number handling for the cost calculator. normalisePrice strips a record's price to digits,
 * commas and dots, and readDecimal and readWholeNumber read typed figures strictly by the locale's
 * separators. formatCost prints with exactly two decimals. calculateCosts reads the price and
 * users, takes or derives the price per user, multiplies for the total and formats both, leaving
 * zero for any figure a failure stopped.
 */
#include "costs/Costs.h"

#include "platform/TextRules.h"

#include <charconv>
#include <cmath>
#include <string>

namespace quilo {

int firstCharCode(const QString& text) {
    return text.isEmpty() ? 0 : text.front().unicode();
}

QString normalisePrice(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int code = firstCharCode(text.mid(i, 1));
        // Each character is looked at alone, so both halves of a surrogate pair fall outside the
        // kept range and are dropped. For example, "EUR 1.234,50-" gives "1.234,50".
        if ((code >= '0' && code <= '9') || code == ',' || code == '.')
            result += QChar(code);
    }
    return result;
}

namespace {

bool isDigit(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Skips an optional sign at `pos`; sets `negative` for a minus.
void readSign(const QString& text, qsizetype& pos, bool& negative, const QLocale& locale) {
    negative = false;
    const QStringView rest = QStringView(text).mid(pos);
    const QString localeMinus = locale.negativeSign();
    const QString localePlus = locale.positiveSign();
    // The ASCII signs are tried before the locale's. An empty locale sign is skipped because every
    // text starts with the empty string.
    if (rest.startsWith(QLatin1Char('-'))) {
        negative = true;
        pos += 1;
    } else if (rest.startsWith(QLatin1Char('+'))) {
        pos += 1;
    } else if (!localeMinus.isEmpty() && rest.startsWith(localeMinus)) {
        negative = true;
        pos += localeMinus.size();
    } else if (!localePlus.isEmpty() && rest.startsWith(localePlus)) {
        pos += localePlus.size();
    }
}

} // namespace

bool readDecimal(const QString& text, double& value, const QLocale& locale) {
    const QString trimmed = trimBlanks(text);
    const QString separator = locale.decimalPoint();
    QString group = locale.groupSeparator();
    // When the group and decimal separators are the same character, it is read only as the decimal
    // separator.
    if (group == separator)
        group.clear();
    qsizetype pos = 0;
    bool negative = false;
    readSign(trimmed, pos, negative, locale);

    // The number in the form std::from_chars reads: digits with "." as the separator and
    // no group separators.
    std::string plain;
    plain.reserve(std::size_t(trimmed.size()) + 2);
    int digits = 0;
    bool seenSeparator = false;
    bool grouped = false;
    int groupDigits = 0; // digits since the start of the number or the last group separator
    // A grouped integer part ends in a group of exactly three digits.
    const auto groupsComplete = [&] { return !grouped || groupDigits == 3; };
    while (pos < trimmed.size()) {
        const QChar c = trimmed.at(pos);
        const QStringView rest = QStringView(trimmed).mid(pos);
        if (isDigit(c)) {
            plain += char(c.unicode());
            ++digits;
            ++groupDigits;
            ++pos;
        } else if (!seenSeparator && !separator.isEmpty() && rest.startsWith(separator)) {
            if (!groupsComplete())
                return false;
            // A separator with no digit before it gets a 0, and one with none after gets a 0 at
            // the end, so ",5" reads as "0.5" and "12," as "12.0".
            if (plain.empty())
                plain += '0';
            plain += '.';
            seenSeparator = true;
            pos += separator.size();
        } else if (!seenSeparator && !group.isEmpty() && rest.startsWith(group)) {
            // The first group separator needs 1 to 3 digits before it, not starting with 0; later
            // ones need exactly 3. In German "1.234,50", "1" fits, "234" completes the group at
            // ",", and plain becomes "1234.50".
            const bool fits = grouped ? groupDigits == 3 : groupDigits >= 1 && groupDigits <= 3 && plain.front() != '0';
            if (!fits)
                return false;
            grouped = true;
            groupDigits = 0;
            pos += group.size();
        } else {
            return false;
        }
    }
    if (digits == 0 || (!seenSeparator && !groupsComplete()))
        return false;
    if (plain.back() == '.')
        plain += '0';

    double read = 0;
    const auto [end, error] =
        std::from_chars(plain.data(), plain.data() + plain.size(), read, std::chars_format::fixed);
    if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(read))
        return false;
    value = negative ? -read : read;
    return true;
}

bool readWholeNumber(const QString& text, qint32& value) {
    const QString trimmed = trimBlanks(text);
    qsizetype pos = 0;
    bool negative = false;
    readSign(trimmed, pos, negative, QLocale::c());
    if (pos == trimmed.size())
        return false;
    // The negative limit is one larger so that -2147483648 reads. Checking after each digit stops
    // the magnitude long before a 64-bit overflow, so "2147483648" fails at its last digit.
    const qint64 limit = negative ? qint64(1) << 31 : (qint64(1) << 31) - 1;
    qint64 magnitude = 0;
    for (; pos < trimmed.size(); ++pos) {
        const QChar c = trimmed.at(pos);
        if (!isDigit(c))
            return false;
        magnitude = magnitude * 10 + (c.unicode() - '0');
        if (magnitude > limit)
            return false;
    }
    value = qint32(negative ? -magnitude : magnitude);
    return true;
}

QString formatCost(double value, const QLocale& locale) {
    // Fifteen significant digits: d.dddddddddddddde±x.
    char buffer[64];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 14);
    const std::string scientific(buffer, written.ptr);
    const std::size_t e = scientific.find('e');
    std::string significant;
    for (std::size_t i = 0; i < e; ++i)
        if (scientific[i] != '.')
            significant += scientific[i];
    const int exponent = std::stoi(scientific.substr(e + 1));

    // The digits down to the hundredths, and the thousandths digit that decides the rounding.
    const int keep = exponent + 1 + 2;
    std::string kept;
    char next = '0';
    if (keep >= 0) {
        for (int i = 0; i < keep; ++i)
            kept += i < int(significant.size()) ? significant[std::size_t(i)] : '0';
        if (keep < int(significant.size()))
            next = significant[std::size_t(keep)];
    }
    // A carry through all nines adds a digit: 99.995 keeps "9999", which becomes "10000", printed
    // "100.00". With keep 0, 0.005 becomes "1" and prints "0.01".
    if (next >= '5') {
        int i = int(kept.size()) - 1;
        for (; i >= 0 && kept[std::size_t(i)] == '9'; --i)
            kept[std::size_t(i)] = '0';
        if (i >= 0)
            ++kept[std::size_t(i)];
        else
            kept.insert(kept.begin(), '1');
    }
    while (kept.size() < 3)
        kept.insert(kept.begin(), '0');
    std::size_t firstDigit = 0;
    while (firstDigit + 3 < kept.size() && kept[firstDigit] == '0')
        ++firstDigit;
    kept.erase(0, firstDigit);

    const bool zero = kept.find_first_not_of('0') == std::string::npos;
    const QString integerPart = QString::fromLatin1(kept.data(), qsizetype(kept.size() - 2));
    const QString decimals = QString::fromLatin1(kept.data() + kept.size() - 2, 2);
    // The digits came from the magnitude, so the sign is taken from the original value. -0.001
    // rounds to "0.00" and gets no sign.
    const QString sign = value < 0 && !zero ? locale.negativeSign() : QString();
    return sign + integerPart + locale.decimalPoint() + decimals;
}

CostResult calculateCosts(const CostInput& input, const QLocale& locale) {
    CostResult result;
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
        // Fewer than one user fails before the division, so price / users never divides by zero or
        // by a negative count.
        if (!readWholeNumber(input.users, users) || users < 1)
            return true;
        if (trimBlanks(input.pricePerUser).isEmpty()) {
            pricePerUser = price / users;
        } else if (!readDecimal(input.pricePerUser, pricePerUser, locale)) {
            return true;
        }
        // The total uses the unrounded price per user. Price 100 and 3 users give 33.333… per
        // user, shown as "33.33", and a total of "100.00", not 99.99.
        const double product = double(users) * pricePerUser;
        if (!std::isfinite(product))
            return true;
        total = product;
        return false;
    }();

    result.pricePerUserText = formatCost(pricePerUser, locale);
    result.totalText = formatCost(total, locale);
    return result;
}

} // namespace quilo
