/*
 * Turns record text into numbers. readDecimal is the core: it trims the text, takes a sign through
 * readSign, then copies the digits into an ASCII string with "." as the decimal point, checking
 * where group separators fall, and hands that string to std::from_chars. readPrice cuts a price
 * down with normalisePrice and reads it under one of two fixed locales. decimalMarkVote tries both
 * marks, and detectDecimalMark adds up those votes to pick one. readWholeNumber parses its digits
 * itself, with a range check.
 */
#include "core/platform/NumberText.h"

#include "core/platform/TextRules.h"

#include <charconv>
#include <cmath>
#include <string>

namespace quilo {

QString normalisePrice(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int code = text.at(i).unicode();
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
    // ASCII '-' and '+' are tried before the locale's own signs. An empty locale sign is skipped,
    // because every text starts with the empty string.
    negative = false;
    const QStringView rest = QStringView(text).mid(pos);
    const QString localeMinus = locale.negativeSign();
    const QString localePlus = locale.positiveSign();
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
    // If the group separator equalled the decimal separator, that character would be ambiguous;
    // clearing the group makes it always the decimal point.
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
            // A decimal separator after an unfinished group is refused: in German, "1.23,4"
            // reaches here with groupDigits at 2.
            if (!groupsComplete())
                return false;
            if (plain.empty())
                plain += '0';
            plain += '.';
            seenSeparator = true;
            pos += separator.size();
        } else if (!seenSeparator && !group.isEmpty() && rest.startsWith(group)) {
            // Trace of "1.234,50" in German: "1" sets groupDigits to 1, and the "." fits as the
            // first group (1 to 3 digits, not led by 0). "234" brings groupDigits to 3, the ","
            // passes groupsComplete and "50" follows, giving "1234.50". "0.500" fails here because
            // plain starts with '0'.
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
    // Refused here are texts without digits ("," alone yields "0." with digits at 0) and grouped
    // integers whose last group is short ("1.23" in German).
    if (digits == 0 || (!seenSeparator && !groupsComplete()))
        return false;
    // Together with the "0" added before a leading separator, this turns ",5" into "0.5" and "12,"
    // into "12.0".
    if (plain.back() == '.')
        plain += '0';

    double read = 0;
    const auto [end, error] =
        std::from_chars(plain.data(), plain.data() + plain.size(), read, std::chars_format::fixed);
    // A parse error, including a value outside the range of a double, or any characters left over
    // refuses the text.
    if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(read))
        return false;
    value = negative ? -read : read;
    return true;
}

DecimalMark decimalMarkOf(const QLocale& locale) {
    return locale.decimalPoint() == QLatin1String(",") ? DecimalMark::Comma : DecimalMark::Point;
}

bool readPrice(const QString& text, DecimalMark mark, double& value) {
    bool negative = false;
    // normalisePrice drops minus signs, so the sign is found here first: a '-' or U+2212 anywhere
    // before the first digit, as in "EUR -30", makes the price negative.
    for (const QChar c : text) {
        if (isDigit(c))
            break;
        if (c == QLatin1Char('-') || c == QChar(0x2212))
            negative = true;
    }
    // Fixed locales whose separators are exactly the two marks.
    static const QLocale comma(QLocale::German, QLocale::Germany);
    static const QLocale point = QLocale::c();
    double read = 0;
    if (!readDecimal(normalisePrice(text), read, mark == DecimalMark::Comma ? comma : point))
        return false;
    // A price of zero stays +0 rather than becoming -0.
    value = negative && read != 0 ? -read : read;
    return true;
}

DecimalMark detectDecimalMark(const QStringList& prices, const QLocale& locale) {
    int votes = 0;
    for (const QString& price : prices)
        votes += decimalMarkVote(price);
    return decimalMarkOfVotes(votes, locale);
}

int decimalMarkVote(const QString& price) {
    if (trimBlanks(price).isEmpty())
        return 0;
    double value = 0;
    // Only whether each reading succeeds counts: "1,5" gives +1, "1.5" gives -1, and "10.000"
    // reads under both (10000 and 10) and gives 0.
    const bool withComma = readPrice(price, DecimalMark::Comma, value);
    const bool withPoint = readPrice(price, DecimalMark::Point, value);
    return int(withComma) - int(withPoint);
}

DecimalMark decimalMarkOfVotes(int votes, const QLocale& locale) {
    // A tie, including an empty list of prices, falls back to the locale's mark.
    if (votes == 0)
        return decimalMarkOf(locale);
    return votes > 0 ? DecimalMark::Comma : DecimalMark::Point;
}

bool readWholeNumber(const QString& text, qint32& value) {
    const QString trimmed = trimBlanks(text);
    qsizetype pos = 0;
    bool negative = false;
    readSign(trimmed, pos, negative, QLocale::c());
    // An empty text or a lone sign is no number.
    if (pos == trimmed.size())
        return false;
    // A negative value may reach 2^31, so -2147483648 reads. Checking after each digit keeps the
    // magnitude far below qint64 overflow.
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

} // namespace quilo
