#include "platform/Errors.h"
#include "platform/LocaleFormat.h"

#include <QTest>

using namespace quilo;

Q_DECLARE_METATYPE(QLocale)

class TestLocaleFormat : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writesFourDigitYears_data();
    void writesFourDigitYears();
    void everyWrittenDateReadsBack_data() { writesFourDigitYears_data(); }
    void everyWrittenDateReadsBack();
    void readsLenientForms_data();
    void readsLenientForms();
    void refusesNonDates_data();
    void refusesNonDates();
    void decimalSeparator();
};

static const QDate kToday(2026, 12, 12);

void TestLocaleFormat::writesFourDigitYears_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "05.01.2025";
    QTest::newRow("US English") << QLocale(QLocale::English, QLocale::UnitedStates) << "1/5/2025";
    QTest::newRow("British English") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "05/01/2025";
    QTest::newRow("C") << QLocale::c() << "2025-01-05";
    QTest::newRow("Hungarian, text after the day") << QLocale(QLocale::Hungarian, QLocale::Hungary) << "2025. 01. 05.";
    QTest::newRow("Bulgarian, a word after the year") << QLocale(QLocale::Bulgarian, QLocale::Bulgaria)
                                                        << QStringLiteral("5.01.2025 г.");
    QTest::newRow("Korean") << QLocale(QLocale::Korean, QLocale::SouthKorea) << "2025. 1. 5.";
    QTest::newRow("Egyptian Arabic, ASCII digits and direction marks")
        << QLocale(QLocale::Arabic, QLocale::Egypt) << QStringLiteral("5\u200F/1\u200F/2025");
}

void TestLocaleFormat::writesFourDigitYears() {
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QCOMPARE(dateToText(QDate(2025, 1, 5), locale), text);
}

void TestLocaleFormat::everyWrittenDateReadsBack() {
    QFETCH(QLocale, locale);
    for (QDate d(1950, 1, 1); d < QDate(2100, 1, 1); d = d.addDays(7)) {
        const QString text = dateToText(d, locale);
        QCOMPARE(textToDate(text, kToday, locale), d);
    }
    QCOMPARE(textToDate(dateToText(QDate(2024, 2, 29), locale), kToday, locale), QDate(2024, 2, 29));
}

void TestLocaleFormat::readsLenientForms_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("short day and month") << "5.1.2025" << QDate(2025, 1, 5);
    QTest::newRow("two-digit year, recent") << "05.01.25" << QDate(2025, 1, 5);
    QTest::newRow("two-digit year, older") << "05.01.80" << QDate(1980, 1, 5);
    QTest::newRow("two-digit year, window start") << "01.01.76" << QDate(1976, 1, 1);
    QTest::newRow("two-digit year, window end") << "31.12.75" << QDate(2075, 12, 31);
    QTest::newRow("surrounding blanks") << "  05.01.2025 " << QDate(2025, 1, 5);
}

void TestLocaleFormat::readsLenientForms() {
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(textToDate(text, kToday, QLocale(QLocale::German, QLocale::Germany)), date);
}

void TestLocaleFormat::refusesNonDates_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("blank") << "   ";
    QTest::newRow("word") << "never";
    QTest::newRow("31 February") << "31.02.2025";
    QTest::newRow("month 13") << "01.13.2025";
    QTest::newRow("three-digit year") << "01.01.202";
    QTest::newRow("five-digit year") << "01.01.20255";
    QTest::newRow("two parts") << "01.2025";
    QTest::newRow("four parts") << "01.01.2025.1";
    QTest::newRow("mixed separators") << "01.01/2025";
    QTest::newRow("trailing letters") << "01.01.2025x";
    QTest::newRow("day with three digits") << "001.01.2025";
}

void TestLocaleFormat::refusesNonDates() {
    QFETCH(QString, text);
    const QLocale german(QLocale::German, QLocale::Germany);
    QVERIFY(!tryTextToDate(text, kToday, german).isValid());
    try {
        textToDate(text, kToday, german);
        QFAIL("expected a conversion error");
    } catch (const ConvertError& e) {
        QCOMPARE(e.text(), text);
        QVERIFY(e.message().contains(QLatin1Char('\'') + text + QLatin1Char('\'')));
    }
}

void TestLocaleFormat::decimalSeparator() {
    QCOMPARE(quilo::decimalSeparator(QLocale(QLocale::German, QLocale::Germany)), QStringLiteral(","));
    QCOMPARE(quilo::decimalSeparator(QLocale(QLocale::English, QLocale::UnitedStates)), QStringLiteral("."));
}

QTEST_GUILESS_MAIN(TestLocaleFormat)
#include "tst_localeformat.moc"
