/*
 * Checks the cost helpers used by a price calculator: reading locale numbers and whole numbers,
 * stripping price text down to digits and separators, printing amounts with two decimals, and
 * working out price per user and total with calculateCosts. TestCosts holds the QtTest slots, and
 * each _data slot fills a table whose rows the slot of the same name fetches by column name. The
 * three locale constants are shared by all slots, so a row's result depends on the locale it
 * names. The loop tests at the end sweep many values to check rounding and round trips that single
 * rows would miss.
 */
#include "core/costs/Costs.h"

#include <QTest>

#include <limits>

using namespace quilo;

namespace {
// German uses a comma as decimal separator and a full stop for grouping; English swaps them, and
// the rows below expect the C locale to read like English.
const QLocale German(QLocale::German, QLocale::Germany);
const QLocale English(QLocale::English, QLocale::UnitedStates);
const QLocale C = QLocale::c();
} // namespace

// QtTest runs every private slot as a test, and a slot named X_data supplies the rows for slot X,
// so the pairs below must keep matching names.
class TestCosts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstCharCode();
    void normalisePrice_data();
    void normalisePrice();
    void readDecimal_data();
    void readDecimal();
    void readWholeNumber_data();
    void readWholeNumber();
    void formatCost_data();
    void formatCost();
    void formatRoundsEveryDecimalHalfAwayFromZero();
    void formattedFiguresReadBack();
    void calculate_data();
    void calculate();
    void derivedTotalEqualsThePrice();
    void totalTooLargeKeepsPricePerUser();
};

void TestCosts::firstCharCode() {
    // The result is a UTF-16 code unit, not a code point, so an empty string gives 0 and a
    // character outside the basic plane gives only its high surrogate.
    QCOMPARE(quilo::firstCharCode(QString()), 0);
    QCOMPARE(quilo::firstCharCode(QStringLiteral("A9")), 65);
    QCOMPARE(quilo::firstCharCode(QString::fromUtf8("€ 5")), 0x20AC);
    QCOMPARE(quilo::firstCharCode(QString::fromUtf8("\U0001F600")), 0xD83D); // first UTF-16 unit
}

// Together these rows show that normalisePrice keeps only ASCII digits, full stops and commas in
// their original order and drops everything else, including the minus sign, blanks, currency text
// and apostrophes.
void TestCosts::normalisePrice_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("euro amount") << "1.234,50 EUR"
                                 << "1.234,50";
    QTest::newRow("minus dropped") << "-50"
                                   << "50";
    QTest::newRow("empty") << ""
                           << "";
    // The dash in "99,-" is dropped like any other sign, so the comma is left hanging at the end.
    QTest::newRow("currency sign and blanks") << QString::fromUtf8(" € 99,- ") << "99,";
    QTest::newRow("apostrophes dropped") << "1'000.00 CHF"
                                         << "1000.00";
    // Separators are not checked here at all; a run such as ",," or ".." survives as typed.
    QTest::newRow("separators kept in order however many") << "1,2.3,,4.."
                                                           << "1,2.3,,4..";
    // Digits from other scripts are removed rather than converted, so only the ASCII 3 remains.
    QTest::newRow("non-ASCII digits dropped") << QString::fromUtf8("١٢3") << "3";
    QTest::newRow("nothing numeric") << "free"
                                     << "";
}

void TestCosts::normalisePrice() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(quilo::normalisePrice(text), expected);
}

// readDecimal accepts one optional sign directly before the digits, blanks only around the number,
// the locale's decimal separator, and group separators only before the decimals, with a first
// group of one to three digits and every later group exactly three; exponents, currency, infinity
// and values past the double range are refused.
void TestCosts::readDecimal_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("de plain") << German << "12,5" << true << 12.5;
    QTest::newRow("de blanks around") << German << " \t12,5  " << true << 12.5;
    QTest::newRow("de plus") << German << "+12,5" << true << 12.5;
    QTest::newRow("de minus") << German << " -12,5" << true << -12.5;
    // A separator with nothing after it still reads, so "12," is 12 and ",5" is 0.5.
    QTest::newRow("de trailing separator") << German << "12," << true << 12.0;
    QTest::newRow("de leading separator") << German << ",5" << true << 0.5;
    QTest::newRow("de leading zeros") << German << "0012" << true << 12.0;
    QTest::newRow("de whole number") << German << "100" << true << 100.0;
    QTest::newRow("de grouped") << German << "1.234,50" << true << 1234.5;
    QTest::newRow("de grouped, no decimals") << German << "1.234" << true << 1234.0;
    QTest::newRow("de grouped twice, signed") << German << " -1.234.567,8 " << true << -1234567.8;
    QTest::newRow("de grouped, trailing separator") << German << "1.234," << true << 1234.0;
    // A group of two digits after the separator makes the whole text unreadable rather than being
    // read as 123.4.
    QTest::newRow("de group of two") << German << "1.23,4" << false << 0.0;
    QTest::newRow("de group of four") << German << "1.2345,6" << false << 0.0;
    // Without a group separator between them the first four digits would form one group, which is
    // more than three, so the full stop cannot count as grouping here.
    QTest::newRow("de first group of four") << German << "1234.567" << false << 0.0;
    QTest::newRow("de uneven groups") << German << "12.34.567" << false << 0.0;
    QTest::newRow("de group of four between") << German << "1.2345.678" << false << 0.0;
    QTest::newRow("de group at the start") << German << ".234,5" << false << 0.0;
    QTest::newRow("de group after the sign") << German << "-.234" << false << 0.0;
    QTest::newRow("de group at the end") << German << "1.234." << false << 0.0;
    QTest::newRow("de two group separators") << German << "1..234" << false << 0.0;
    QTest::newRow("de group after the decimals") << German << "1.234,5.6" << false << 0.0;
    // A group separator after a lone leading zero is refused, so "0.500" in German is not read as
    // 500.
    QTest::newRow("de group after a leading zero") << German << "0.500" << false << 0.0;
    QTest::newRow("de English grouping") << German << "1,234.50" << false << 0.0;
    // In German a full stop is never a decimal point, so "12.5" fails instead of giving 12.5 or
    // 125.
    QTest::newRow("de full stop as decimal") << German << "12.5" << false << 0.0;
    QTest::newRow("de two separators") << German << "1,2,3" << false << 0.0;
    QTest::newRow("de blank inside") << German << "1 234" << false << 0.0;
    QTest::newRow("de exponent") << German << "1e3" << false << 0.0;
    QTest::newRow("de currency") << German << QString::fromUtf8("12,5 €") << false << 0.0;
    QTest::newRow("de separator only") << German << "," << false << 0.0;
    QTest::newRow("de sign only") << German << "-" << false << 0.0;
    QTest::newRow("de two signs") << German << "--1" << false << 0.0;
    // The sign must touch the first digit; a blank between them fails.
    QTest::newRow("de blank after sign") << German << "- 1" << false << 0.0;
    QTest::newRow("de sign behind") << German << "1-" << false << 0.0;
    QTest::newRow("de non-ASCII digits") << German << QString::fromUtf8("١٢") << false << 0.0;
    // A 1 followed by 400 zeros is about 1e400, beyond the largest double near 1.8e308, so the
    // read fails rather than yielding infinity.
    QTest::newRow("de too large for a double") << German << "1" + QString(400, QLatin1Char('0')) << false << 0.0;
    QTest::newRow("en plain") << English << "12.5" << true << 12.5;
    QTest::newRow("en comma") << English << "12,5" << false << 0.0;
    QTest::newRow("en grouped") << English << "1,234.50" << true << 1234.5;
    QTest::newRow("en grouped twice") << English << "12,345,678.9" << true << 12345678.9;
    QTest::newRow("en group of two") << English << "1,23.4" << false << 0.0;
    QTest::newRow("en German grouping") << English << "1.234,50" << false << 0.0;
    QTest::newRow("en infinity") << English << "inf" << false << 0.0;
    QTest::newRow("C plain") << C << "1234.5" << true << 1234.5;
    QTest::newRow("C grouped") << C << "1,234.50" << true << 1234.5;
    QTest::newRow("C group of four") << C << "1,2345.6" << false << 0.0;
    QTest::newRow("C German grouping") << C << "1.234,50" << false << 0.0;
    QTest::newRow("C exponent") << C << "1.5e3" << false << 0.0;
    // The French row expects the narrow no-break space as the accepted group separator.
    QTest::newRow("fr narrow blank grouping")
        << QLocale(QLocale::French, QLocale::France) << QString::fromUtf8("1\u202f234,5") << true << 1234.5;
}

void TestCosts::readDecimal() {
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // Starting from -777 shows whether readDecimal wrote to its output; on failure the value must
    // stay exactly as it was.
    double read = -777;
    QCOMPARE(quilo::readDecimal(text, read, locale), ok);
    if (ok)
        QCOMPARE(read, value);
    else
        QCOMPARE(read, -777.0); // untouched
}

// readWholeNumber takes no locale: plain base-ten digits with an optional sign, surrounded by
// blanks at most, within the qint32 range, with any number of leading zeros.
void TestCosts::readWholeNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "4" << true << 4;
    QTest::newRow("blanks around") << "  4 " << true << 4;
    QTest::newRow("plus") << "+4" << true << 4;
    QTest::newRow("minus") << "-4" << true << -4;
    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("leading zeros") << "0000000000000000000007" << true << 7;
    QTest::newRow("largest") << "2147483647" << true << 2147483647;
    // 2147483648 does not fit in an int, so the literal is written as long long and cast back,
    // giving the smallest int.
    QTest::newRow("smallest") << "-2147483648" << true << int(-2147483648LL);
    QTest::newRow("one too large") << "2147483648" << false << 0;
    QTest::newRow("one too small") << "-2147483649" << false << 0;
    // Far more digits than fit in 64 bits must still fail cleanly instead of wrapping around.
    QTest::newRow("far too large") << "99999999999999999999999" << false << 0;
    QTest::newRow("decimal comma") << "2,5" << false << 0;
    QTest::newRow("decimal point") << "2.5" << false << 0;
    QTest::newRow("hexadecimal") << "0x10" << false << 0;
    QTest::newRow("exponent") << "1e3" << false << 0;
    QTest::newRow("sign only") << "-" << false << 0;
    QTest::newRow("blank inside") << "1 000" << false << 0;
}

void TestCosts::readWholeNumber() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    // Same -777 sentinel as in readDecimal, checked against the expected value or left untouched.
    qint32 read = -777;
    QCOMPARE(quilo::readWholeNumber(text, read), ok);
    QCOMPARE(read, ok ? value : -777);
}

// formatCost prints two decimals with the locale's decimal separator and never groups thousands;
// halves round away from zero according to the decimal value, a result that rounds to zero loses
// its minus sign, and any non-finite input prints as zero.
void TestCosts::formatCost_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("german");
    QTest::addColumn<QString>("english");
    QTest::newRow("exact binary half") << 0.125 << "0,13"
                                       << "0.13";
    QTest::newRow("negative half") << -0.125 << "-0,13"
                                   << "-0.13";
    QTest::newRow("third") << 100.0 / 3 << "33,33"
                           << "33.33";
    QTest::newRow("two thirds") << 200.0 / 3 << "66,67"
                                << "66.67";
    // The double nearest 1.005 lies slightly below it, so rounding the binary value would give
    // 1.00; the expected 1.01 follows the decimal digits instead.
    QTest::newRow("1.005 stored below the half") << 1.005 << "1,01"
                                                 << "1.01";
    QTest::newRow("2.675 stored below the half") << 2.675 << "2,68"
                                                 << "2.68";
    QTest::newRow("binary noise") << 0.1 + 0.2 << "0,30"
                                  << "0.30";
    // 999.995 rounds up and carries, so the integer part gains a fourth digit.
    QTest::newRow("carry into a new digit") << 999.995 << "1000,00"
                                            << "1000.00";
    // 0.0049999 is below half a cent and rounds down to zero.
    QTest::newRow("just below a half") << 0.0049999 << "0,00"
                                       << "0.00";
    QTest::newRow("half of a cent") << 0.005 << "0,01"
                                    << "0.01";
    // -0.004 rounds to zero and prints without a minus, the same as the negative zero row below.
    QTest::newRow("tiny negative prints zero") << -0.004 << "0,00"
                                               << "0.00";
    QTest::newRow("negative zero") << -0.0 << "0,00"
                                   << "0.00";
    QTest::newRow("zero") << 0.0 << "0,00"
                          << "0.00";
    QTest::newRow("very small") << 1e-300 << "0,00"
                                << "0.00";
    QTest::newRow("no thousands separator") << 1234567.891 << "1234567,89"
                                            << "1234567.89";
    // Large values are written out in full, with no exponent and no grouping.
    QTest::newRow("large") << 1e20 << "100000000000000000000,00"
                           << "100000000000000000000.00";
    QTest::newRow("one decimal") << 12.5 << "12,50"
                                 << "12.50";
    // No number at all: zero, as for a figure the calculation did not work out.
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "0,00"
                              << "0.00";
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << "0,00"
                                    << "0.00";
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "0,00"
                                  << "0.00";
    // The largest double is expected rounded to 15 significant digits, 179769313486232, followed
    // by 294 zeros, giving the 309 integer digits of a value near 1.8e308.
    const QString largest = QStringLiteral("179769313486232") + QString(294, QLatin1Char('0'));
    QTest::newRow("largest double") << std::numeric_limits<double>::max() << largest + QStringLiteral(",00")
                                    << largest + QStringLiteral(".00");
}

void TestCosts::formatCost() {
    QFETCH(double, value);
    QFETCH(QString, german);
    QFETCH(QString, english);
    QCOMPARE(quilo::formatCost(value, German), german);
    QCOMPARE(quilo::formatCost(value, English), english);
}

// Whatever binary value a decimal half of a cent becomes, it rounds away from zero.
void TestCosts::formatRoundsEveryDecimalHalfAwayFromZero() {
    // Sweeps every half cent from 0.005 up to 1999.995, checking two hundred thousand values in
    // each sign.
    for (qint64 cents = 0; cents < 200000; ++cents) {
        // (2c+1)/200 is c cents plus half a cent; for c = 12 it gives 25/200 = 0.125, whose
        // expected text is 0,13.
        const double half = double(2 * cents + 1) / 200.0; // cents + 0.5 hundredths
        const qint64 up = cents + 1;
        // up / 100 gives the whole part and up % 100 the cents, padded to two digits, so up = 5
        // builds "0,05" and up = 113 builds "1,13".
        const QString expected =
            QString::number(up / 100) + QLatin1Char(',') + QStringLiteral("%1").arg(up % 100, 2, 10, QLatin1Char('0'));
        const QString got = quilo::formatCost(half, German);
        // QFAIL with a message is used so that the failing value appears with 17 significant
        // digits, enough to pin down the exact double.
        if (got != expected)
            QFAIL(qPrintable(QStringLiteral("%1 gave %2, not %3").arg(half, 0, 'g', 17).arg(got, expected)));
        // The negative half must give the same digits with a single leading minus.
        if (quilo::formatCost(-half, German) != QLatin1Char('-') + expected)
            QFAIL(
                qPrintable(QStringLiteral("-%1 gave %2").arg(half, 0, 'g', 17).arg(quilo::formatCost(-half, German))));
    }
}

// The price-per-user field is an input too: what the calculator writes must read back.
void TestCosts::formattedFiguresReadBack() {
    // Each figure is formatted, read back in the same locale and formatted again; this works
    // because formatCost writes no group separators that readDecimal would have to check.
    for (const QLocale& locale : {German, English}) {
        for (double value : {0.0, 0.125, -3.125, 100.0 / 3, 1e20, -0.004}) {
            const QString text = quilo::formatCost(value, locale);
            // The comparison is on the reformatted text, not on the number, since 100/3 reads back
            // as 33.33 and -0.004 reads back as zero.
            double read = 0;
            QVERIFY2(quilo::readDecimal(text, read, locale), qPrintable(text));
            QCOMPARE(quilo::formatCost(read, locale), text);
        }
    }
}

// ran is false with both texts empty when price or users is empty or blank; otherwise any
// unreadable input or a user count that is not positive sets failed and both texts to zero. An
// empty per-user price is worked out as price divided by users; a typed one sets the total to
// per-user price times users.
void TestCosts::calculate_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("users");
    QTest::addColumn<QString>("pricePerUser");
    QTest::addColumn<bool>("ran");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<QString>("pricePerUserText");
    QTest::addColumn<QString>("totalText");

    // 12.5 / 4 = 3.125, whose half rounds up to 3,13, while the total still shows 12,50.
    QTest::newRow("de 12,5 by 4") << German << "12,5"
                                  << "4"
                                  << "" << true << false << "3,13"
                                  << "12,50";
    QTest::newRow("de 100 by 3") << German << "100"
                                 << "3"
                                 << "" << true << false << "33,33"
                                 << "100,00";
    QTest::newRow("de negative price") << German << " -12,5 "
                                       << " 4 "
                                       << "" << true << false << "-3,13"
                                       << "-12,50";
    // Zero users would mean dividing by zero, so the run fails with both figures at zero.
    QTest::newRow("de zero users") << German << "100"
                                   << "0"
                                   << "" << true << true << "0,00"
                                   << "0,00";
    QTest::newRow("de zero price zero users") << German << "0"
                                              << "0"
                                              << "" << true << true << "0,00"
                                              << "0,00";
    // The user count goes through whole-number reading, so 2,5 users fails instead of being
    // rounded.
    QTest::newRow("de users 2,5") << German << "100"
                                  << "2,5"
                                  << "" << true << true << "0,00"
                                  << "0,00";
    QTest::newRow("de users too large") << German << "100"
                                        << "2147483648"
                                        << "" << true << true << "0,00"
                                        << "0,00";
    QTest::newRow("de negative users") << German << "100"
                                       << "-4"
                                       << "" << true << true << "0,00"
                                       << "0,00";
    // "-0" reads as zero users and fails just like "0".
    QTest::newRow("de minus zero users") << German << "100"
                                         << "-0"
                                         << "" << true << true << "0,00"
                                         << "0,00";
    // Negative users fail even when a per-user price is typed, so no negative total is produced.
    QTest::newRow("de negative users, typed per user") << German << "100"
                                                       << "-3"
                                                       << "10" << true << true << "0,00"
                                                       << "0,00";
    // 1234.5 / 3 = 411.5, printed as 411,50 with the total written back without grouping.
    QTest::newRow("de grouped price") << German << "1.234,50"
                                      << "3"
                                      << "" << true << false << "411,50"
                                      << "1234,50";
    QTest::newRow("de wrongly grouped price") << German << "1.23,4"
                                              << "3"
                                              << "" << true << true << "0,00"
                                              << "0,00";
    // The per-user field is read with grouping too: "1.000" is 1000, so three users make 3000,00.
    QTest::newRow("de grouped per user") << German << "5"
                                         << "3"
                                         << "1.000" << true << false << "1000,00"
                                         << "3000,00";
    QTest::newRow("de typed per user") << German << "5"
                                       << "3"
                                       << "10" << true << false << "10,00"
                                       << "30,00";
    QTest::newRow("de typed per user, blanks") << German << "5"
                                               << "3"
                                               << " 10,5 " << true << false << "10,50"
                                               << "31,50";
    QTest::newRow("de typed per user, zero users") << German << "5"
                                                   << "0"
                                                   << "7" << true << true << "0,00"
                                                   << "0,00";
    // A typed per-user price does not excuse an unreadable price; the run still fails.
    QTest::newRow("de typed per user, invalid price") << German << "abc"
                                                      << "3"
                                                      << "10" << true << true << "0,00"
                                                      << "0,00";
    QTest::newRow("de typed per user invalid") << German << "100"
                                               << "3"
                                               << "zehn" << true << true << "0,00"
                                               << "0,00";
    // Zero per-user text of the kind shown after a failure reads as a valid zero, so this run
    // succeeds with zero figures.
    QTest::newRow("de zero per user after an error") << German << "100"
                                                     << "3"
                                                     << "0,00" << true << false << "0,00"
                                                     << "0,00";
    QTest::newRow("de empty price") << German << ""
                                    << "3"
                                    << "" << false << false << ""
                                    << "";
    // A blank price stops the run before the typed per-user price is looked at.
    QTest::newRow("de blank price") << German << "  "
                                    << "3"
                                    << "5" << false << false << ""
                                    << "";
    QTest::newRow("de empty users") << German << "100"
                                    << ""
                                    << "" << false << false << ""
                                    << "";
    QTest::newRow("de blank users") << German << "100"
                                    << " \t"
                                    << "5" << false << false << ""
                                    << "";
    QTest::newRow("en 12.5 by 4") << English << "12.5"
                                  << "4"
                                  << "" << true << false << "3.13"
                                  << "12.50";
    QTest::newRow("en 100 by 3") << English << "100"
                                 << "3"
                                 << "" << true << false << "33.33"
                                 << "100.00";
    // In English a comma is only a group separator, and "12,5" has a group of one digit, so the
    // price fails.
    QTest::newRow("en comma price") << English << "12,5"
                                    << "4"
                                    << "" << true << true << "0.00"
                                    << "0.00";
    QTest::newRow("en grouped price") << English << "1,234.50"
                                      << "3"
                                      << "" << true << false << "411.50"
                                      << "1234.50";
    QTest::newRow("en German grouping") << English << "1.234,50"
                                        << "3"
                                        << "" << true << true << "0.00"
                                        << "0.00";
    // 1234.5 / 2 = 617.25, which prints exactly.
    QTest::newRow("C grouped price") << C << "1,234.50"
                                     << "2"
                                     << "" << true << false << "617.25"
                                     << "1234.50";
    QTest::newRow("en typed per user") << English << "5"
                                       << "3"
                                       << "10" << true << false << "10.00"
                                       << "30.00";
    QTest::newRow("en zero users") << English << "100"
                                   << "0"
                                   << "" << true << true << "0.00"
                                   << "0.00";
}

void TestCosts::calculate() {
    QFETCH(QLocale, locale);
    QFETCH(QString, price);
    QFETCH(QString, users);
    QFETCH(QString, pricePerUser);
    // The braced input is filled in the order price, users, per-user price; QTEST then compares
    // each field against the column of the same name.
    const CostResult result = calculateCosts({price, users, pricePerUser}, locale);
    QTEST(result.ran, "ran");
    QTEST(result.failed, "failed");
    QTEST(result.pricePerUserText, "pricePerUserText");
    QTEST(result.totalText, "totalText");
}

// With the price per user derived from the price, the total shows the price again, even
// where users * (price / users) is not exactly the price in binary.
void TestCosts::derivedTotalEqualsThePrice() {
    // Prices from 0,00 to 1000,00 in steps of 7 cents, each split among 1 to 13 users, checking
    // that dividing and multiplying back never shifts the printed total.
    for (int cents = 0; cents <= 100000; cents += 7) {
        // Builds the German text for the price, with the cents padded to two digits: 7 cents gives
        // "0,07" and 1234 cents gives "12,34".
        const QString price = QStringLiteral("%1,%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
        for (int users = 1; users <= 13; ++users) {
            const CostResult result = calculateCosts({price, QString::number(users), QString()}, German);
            // Reports the first price and user count whose total differs or fails, without running
            // the rest.
            if (result.failed || result.totalText != price)
                QFAIL(
                    qPrintable(QStringLiteral("%1 / %2 users: total %3").arg(price).arg(users).arg(result.totalText)));
        }
    }
}

void TestCosts::totalTooLargeKeepsPricePerUser() {
    // 1 followed by 305 zeros is 1e305; times 100000 users the total would be 1e310, beyond the
    // largest double.
    const QString huge = QStringLiteral("1") + QString(305, QLatin1Char('0'));
    const CostResult result = calculateCosts({QStringLiteral("1"), QStringLiteral("100000"), huge}, German);
    QVERIFY(result.ran);
    QVERIFY(result.failed);
    // The per-user price itself was readable, so it is still printed in full while only the total
    // falls back to zero.
    QCOMPARE(result.pricePerUserText, huge + QStringLiteral(",00"));
    QCOMPARE(result.totalText, QStringLiteral("0,00"));
}

// Builds a main function without a GUI application; the moc include below is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestCosts)
#include "tst_costs.moc"
