// Converting a date text: any text either converts to a valid date or is refused (with a
// ConvertError from textToDate, an invalid date from tryTextToDate), the two always agree,
// and a date written by dateToText converts back to the same date.

#include "FuzzCheck.h"

#include "core/platform/Errors.h"
#include "core/platform/LocaleFormat.h"

#include <QLocale>

#include <array>

using namespace quilo;

namespace {

const std::array<QLocale, 8>& Locales() {
    static const std::array<QLocale, 8> locales = {
        QLocale::c(),
        QLocale(QLocale::German, QLocale::Germany),
        QLocale(QLocale::English, QLocale::UnitedStates),
        QLocale(QLocale::English, QLocale::UnitedKingdom),
        QLocale(QLocale::French, QLocale::France),
        QLocale(QLocale::Japanese, QLocale::Japan),
        QLocale(QLocale::Arabic, QLocale::Egypt),
        QLocale(QLocale::Hungarian, QLocale::Hungary),
    };
    return locales;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    if (size < 3)
        return 0;
    const QLocale& locale = Locales()[data[0] % Locales().size()];
    // Today somewhere between 1990 and 2079.
    const QDate today = QDate(1990, 1, 1).addDays((data[1] << 8 | data[2]) % 32850);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 3), qsizetype(size - 3));

    const QDate tried = tryTextToDate(text, today, locale);
    bool refused = false;
    QDate converted;
    try {
        converted = textToDate(text, today, locale);
    } catch (const ConvertError& error) {
        refused = true;
        FUZZ_CHECK(error.text() == text, "the conversion error does not name the text");
    }
    FUZZ_CHECK(refused == !tried.isValid(), "TextToDate and tryTextToDate disagree");
    if (!refused)
        FUZZ_CHECK(converted == tried, "TextToDate and tryTextToDate give different dates");

    // Every date written converts back: the date read, and one made from the input bytes.
    if (tried.isValid() && tried.year() >= 1 && tried.year() <= 9999)
        FUZZ_CHECK(tryTextToDate(dateToText(tried, locale), today, locale) == tried, "a date read does not write back");
    if (size >= 7) {
        const qint64 offset = (qint64(data[3]) << 24 | data[4] << 16 | data[5] << 8 | data[6]) % 3652059;
        const QDate date = QDate(1, 1, 1).addDays(offset); // 1 January 1 to 31 December 9999
        const QString written = dateToText(date, locale);
        FUZZ_CHECK(tryTextToDate(written, today, locale) == date,
                   qPrintable(QStringLiteral("%1 does not convert back").arg(written)));
    }
    return 0;
}
