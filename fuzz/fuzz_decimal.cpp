// The cost calculator's number reading: any text is read or refused without a crash; a
// number read is finite and made only of what the rules allow; every cost the calculator
// prints reads back as the same amount; a whole number of users agrees with an independent
// reading.

#include "FuzzCheck.h"

#include "core/costs/Costs.h"
#include "core/platform/TextRules.h"

#include <QLocale>

#include <array>
#include <charconv>
#include <cmath>
#include <string>

using namespace quilo;

namespace {

const std::array<QLocale, 6>& Locales() {
    static const std::array<QLocale, 6> locales = {
        QLocale::c(),
        QLocale(QLocale::German, QLocale::Germany),
        QLocale(QLocale::English, QLocale::UnitedStates),
        QLocale(QLocale::French, QLocale::France),
        QLocale(QLocale::Arabic, QLocale::Egypt),
        QLocale(QLocale::German, QLocale::Switzerland),
    };
    return locales;
}

bool ReferenceWholeNumber(const QString& text, qint32& value) {
    const QString trimmed = trimBlanks(text);
    std::string digits;
    qsizetype i = 0;
    if (i < trimmed.size() && (trimmed.at(i) == QLatin1Char('+') || trimmed.at(i) == QLatin1Char('-'))) {
        if (trimmed.at(i) == QLatin1Char('-'))
            digits += '-';
        ++i;
    }
    if (i == trimmed.size())
        return false;
    for (; i < trimmed.size(); ++i) {
        const char16_t c = trimmed.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
        digits += char(c);
    }
    qint32 read = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), read);
    if (error != std::errc() || end != digits.data() + digits.size())
        return false;
    value = read;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    if (size < 1)
        return 0;
    const QLocale& locale = Locales()[data[0] % Locales().size()];
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    double value = 0;
    if (readDecimal(text, value, locale)) {
        FUZZ_CHECK(std::isfinite(value), "a number read is not finite");
        bool digit = false;
        for (QChar c : text)
            digit = digit || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        FUZZ_CHECK(digit, "a number was read from a text without a digit");

        // What the calculator prints is read back as the same two-decimal amount.
        const QString printed = formatCost(value, locale);
        double back = 0;
        FUZZ_CHECK(readDecimal(printed, back, locale), qPrintable(printed + QStringLiteral(" does not read back")));
        FUZZ_CHECK(std::fabs(back - value) <= 0.005 * (1 + 1e-9) + std::fabs(value) * 1e-14,
                   qPrintable(printed + QStringLiteral(" is not the amount read")));
    }

    const QString price = normalisePrice(text);
    for (QChar c : price)
        FUZZ_CHECK((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(',') || c == QLatin1Char('.'),
                   "the price keeps a character it should drop");

    qint32 users = 0, reference = 0;
    const bool read = readWholeNumber(text, users);
    FUZZ_CHECK(read == ReferenceWholeNumber(text, reference), "number of users accepted or refused wrongly");
    if (read)
        FUZZ_CHECK(users == reference, "number of users read wrongly");
    return 0;
}
