/*
 * Checks the date helpers against several locales. dateToText writes a locale's short date with a
 * four-digit year. textToDate and tryTextToDate read dates leniently and refuse non-dates: the
 * first throws ConvertError naming the text, the second returns an invalid QDate. detectDateFormat
 * chooses a DateFormat for a register from its end dates, and readTypedDate decides among the
 * register's format, the locale's order and ISO for a typed date, reporting which reading won and
 * whether another date was possible. Every read is given the fixed day kToday.
 */
#include "core/platform/Errors.h"
#include "core/platform/LocaleFormat.h"

#include <QTest>

using namespace quilo;

Q_DECLARE_METATYPE(QLocale)

class TestLocaleFormat : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writesFourDigitYears_data();
    void writesFourDigitYears();
    // Reuses the same locales; the round trip ignores the text column.
    void everyWrittenDateReadsBack_data() { writesFourDigitYears_data(); }
    void everyWrittenDateReadsBack();
    void readsLenientForms_data();
    void readsLenientForms();
    void refusesNonDates_data();
    void refusesNonDates();
    void decimalSeparator();
    void detectsTheFileFormat_data();
    void detectsTheFileFormat();
    void fileFormatsIgnoreTheLocale_data();
    void fileFormatsIgnoreTheLocale();
    void readsTypedDatesAsMeant_data();
    void readsTypedDatesAsMeant();
};

// 12 December 2026; with this day, two-digit years in the lenient rows fall between 1976 and 2075.
static const QDate kToday(2026, 12, 12);

// Each locale's own short date form, but always with a four-digit year. Bulgarian keeps its word
// after the year, and Egyptian Arabic keeps ASCII digits between right-to-left marks.
void TestLocaleFormat::writesFourDigitYears_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "05.01.2025";
    QTest::newRow("US English") << QLocale(QLocale::English, QLocale::UnitedStates) << "1/5/2025";
    QTest::newRow("British English") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "05/01/2025";
    QTest::newRow("C") << QLocale::c() << "2025-01-05";
    QTest::newRow("Hungarian, text after the day") << QLocale(QLocale::Hungarian, QLocale::Hungary) << "2025. 01. 05.";
    QTest::newRow("Bulgarian, a word after the year")
        << QLocale(QLocale::Bulgarian, QLocale::Bulgaria) << QStringLiteral("5.01.2025 г.");
    QTest::newRow("Korean") << QLocale(QLocale::Korean, QLocale::SouthKorea) << "2025. 1. 5.";
    QTest::newRow("Egyptian Arabic, ASCII digits and direction marks")
        << QLocale(QLocale::Arabic, QLocale::Egypt) << QStringLiteral("5\u200F/1\u200F/2025");
}

void TestLocaleFormat::writesFourDigitYears() {
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QCOMPARE(dateToText(QDate(2025, 1, 5), locale), text);
}

// Every seventh day from 1 January 1950 to the end of 2099, about 7800 dates, is written and read
// back in the same locale. 29 February 2024 is checked on its own so that a leap day is always
// covered.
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
    // 76 reads as 1976 and 75 as 2075, so two-digit years cover the hundred years from 1976 to
    // 2075.
    QTest::newRow("two-digit year, window start") << "01.01.76" << QDate(1976, 1, 1);
    QTest::newRow("two-digit year, window end") << "31.12.75" << QDate(2075, 12, 31);
    QTest::newRow("surrounding blanks") << "  05.01.2025 " << QDate(2025, 1, 5);
}

void TestLocaleFormat::readsLenientForms() {
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(textToDate(text, kToday, QLocale(QLocale::German, QLocale::Germany)), date);
}

// Under de_DE "01.13.2025" means month 13. Years need two or four digits, day and month at most
// two, the separators must match, and nothing may trail.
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

// Both entry points must refuse: tryTextToDate with an invalid QDate, textToDate with a
// ConvertError that carries the text and quotes it.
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

// The separator comes back as a one-character string: ',' for de_DE, '.' for en_US.
void TestLocaleFormat::decimalSeparator() {
    QCOMPARE(quilo::decimalSeparator(QLocale(QLocale::German, QLocale::Germany)), QStringLiteral(","));
    QCOMPARE(quilo::decimalSeparator(QLocale(QLocale::English, QLocale::UnitedStates)), QStringLiteral("."));
}

namespace {
const QLocale C = QLocale::c();
const QLocale German(QLocale::German, QLocale::Germany);
const QLocale US(QLocale::English, QLocale::UnitedStates);
const QLocale British(QLocale::English, QLocale::UnitedKingdom);
} // namespace

// Each row gives a locale, the end dates of a register, the pattern expected to be found, and 1
// February 2027 written in that pattern.
void TestLocaleFormat::detectsTheFileFormat_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("endDates");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("written"); // 1 February 2027 in the format found
    const QStringList germanFile{"31.12.2025", "01.02.2024", "", "15.06.2026"};
    QTest::newRow("German file, C") << C << germanFile << "dd.MM.yyyy"
                                    << "01.02.2027";
    QTest::newRow("German file, en_US") << US << germanFile << "dd.MM.yyyy"
                                        << "01.02.2027";
    // A German file yields dd.MM.yyyy under C, en_US and de_DE alike; the locale does not override
    // dates that fit.
    QTest::newRow("German file, de_DE") << German << germanFile << "dd.MM.yyyy"
                                        << "01.02.2027";
    // en_US reads 01.02.2024 too (as January 2), but the file does not write its dates with "/".
    QTest::newRow("German file with days up to 12, en_US")
        << US << QStringList{"01.02.2024", "12.11.2025"} << "dd.MM.yyyy"
        << "01.02.2027";
    // Short typed forms and blanks around a date still fit dd.MM.yyyy, and the zero-padded pattern
    // is the one kept.
    QTest::newRow("German file typed short, de_DE") << German << QStringList{"1.2.26", " 31.12.2025 "} << "dd.MM.yyyy"
                                                    << "01.02.2027";
    QTest::newRow("ISO file, de_DE") << German << QStringList{"2025-12-31", "2024-02-01"} << "yyyy-MM-dd"
                                     << "2027-02-01";
    QTest::newRow("ISO file, C") << C << QStringList{"2025-12-31", "2024-02-01"} << "yyyy-MM-dd"
                                 << "2027-02-01";
    QTest::newRow("British file, C") << C << QStringList{"31/12/2025", "01/02/2024"} << "dd/MM/yyyy"
                                     << "01/02/2027";
    // Under en_US a US file gets the locale's unpadded M/d/yyyy, while under de_DE such a file
    // gets the padded MM/dd/yyyy.
    QTest::newRow("US file, en_US") << US << QStringList{"12/31/2025", "2/1/2024"} << "M/d/yyyy"
                                    << "2/1/2027";
    QTest::newRow("US file, de_DE") << German << QStringList{"12/31/2025", "02/01/2024"} << "MM/dd/yyyy"
                                    << "02/01/2027";
    // A US file whose days are all 12 or less reads as en_GB's dd/MM/yyyy too: the locale's
    // format comes first, so its dates are taken day first. Nothing in such a file tells the
    // two apart.
    QTest::newRow("US file with days up to 12, en_GB")
        << British << QStringList{"12/01/2025", "02/03/2024", "06/12/2026"} << "dd/MM/yyyy"
        << "01/02/2027";
    // A file whose slash dates read day first and month first alike: day first is tried first.
    QTest::newRow("slash file with days up to 12, de_DE")
        << German << QStringList{"01/02/2024", "12/11/2025"} << "dd/MM/yyyy"
        << "01/02/2027";
    QTest::newRow("slash file with days up to 12, C") << C << QStringList{"03/04/2026", "10/09/2025"} << "dd/MM/yyyy"
                                                      << "01/02/2027";
    // One day over 12 rules dd/MM/yyyy out.
    QTest::newRow("US file with a day over 12, en_GB")
        << British << QStringList{"12/01/2025", "02/03/2024", "06/15/2026"} << "MM/dd/yyyy"
        << "02/01/2027";
    // A date typed with other separators does not keep the rest of the file from being read.
    QTest::newRow("German file with one slash date, C") << C << QStringList{"31.12.2025", "1/2/2026"} << "dd.MM.yyyy"
                                                        << "01.02.2027";
    // In this row and the next, the dates fit no single file form, and the result is the locale's
    // own format: M/d/yyyy for en_US, yyyy-MM-dd for C.
    QTest::newRow("mixed file, en_US") << US << QStringList{"31.12.2025", "2024-02-01", "06/15/2026"} << "M/d/yyyy"
                                       << "2/1/2027";
    QTest::newRow("a date nothing reads, C") << C << QStringList{"31.12.2025", "soon"} << "yyyy-MM-dd"
                                             << "2027-02-01";
    // With no dates, or only blank ones, the locale's format is used as well.
    QTest::newRow("no dates, de_DE") << German << QStringList{} << "dd.MM.yyyy"
                                     << "01.02.2027";
    QTest::newRow("blank dates only, en_US") << US << QStringList{"", "  "} << "M/d/yyyy"
                                             << "2/1/2027";
}

// Beyond the pattern, the found format must write 1 February 2027 as expected and read that text
// back to the same day.
void TestLocaleFormat::detectsTheFileFormat() {
    QFETCH(QLocale, locale);
    QFETCH(QStringList, endDates);
    QFETCH(QString, pattern);
    QFETCH(QString, written);
    const DateFormat format = detectDateFormat(endDates, kToday, locale);
    QCOMPARE(format.pattern(), pattern);
    QCOMPARE(dateToText(QDate(2027, 2, 1), format), written);
    QCOMPARE(textToDate(written, kToday, format), QDate(2027, 2, 1));
}

void TestLocaleFormat::fileFormatsIgnoreTheLocale_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("typed"); // a shorter form of the same date
    // Each typed form is a shorter spelling of the same date, with unpadded fields or a two-digit
    // year.
    QTest::newRow("dd.MM.yyyy") << "dd.MM.yyyy"
                                << "05.01.2025"
                                << "5.1.25";
    QTest::newRow("yyyy-MM-dd") << "yyyy-MM-dd"
                                << "2025-01-05"
                                << "25-1-5";
    QTest::newRow("dd/MM/yyyy") << "dd/MM/yyyy"
                                << "05/01/2025"
                                << "5/1/25";
    QTest::newRow("MM/dd/yyyy") << "MM/dd/yyyy"
                                << "01/05/2025"
                                << "1/5/2025";
}

// An Egyptian Arabic default is in force while the date is written and read. It is restored before
// any comparison, because a failing QCOMPARE returns at once and would otherwise leave that
// default for the later tests.
void TestLocaleFormat::fileFormatsIgnoreTheLocale() {
    QFETCH(QString, pattern);
    QFETCH(QString, written);
    QFETCH(QString, typed);
    // A locale whose own digits are not ASCII and whose order differs.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    const DateFormat format = DateFormat::ofPattern(pattern);
    const QString text = dateToText(QDate(2025, 1, 5), format);
    const QDate typedDate = tryTextToDate(typed, kToday, format);
    QLocale::setDefault(before);
    QCOMPARE(text, written);
    QCOMPARE(typedDate, QDate(2025, 1, 5));
}

// A typed date is read in the register's format when written in it, in the locale's order when
// written as the locale writes dates; when neither separator settles two different readings,
// the register's wins and the reading is marked ambiguous.
void TestLocaleFormat::readsTypedDatesAsMeant_data() {
    // reading is the TypedDate reading expected; ambiguous says whether another reading gave a
    // different valid date.
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("reading");
    QTest::addColumn<bool>("ambiguous");
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    const QLocale c = QLocale::c();
    // The readings are held as ints so they compare with int(read.reading).
    const int File = TypedDate::FileFormat, Locale = TypedDate::LocaleOrder, Iso = TypedDate::Iso;
    // German-dated register.
    QTest::newRow("German file, en_US, US form") << us << "dd.MM.yyyy"
                                                 << "1/2/2028" << QDate(2028, 1, 2) << Locale << false;
    QTest::newRow("German file, en_US, US-only date") << us << "dd.MM.yyyy"
                                                      << "12/31/2027" << QDate(2027, 12, 31) << Locale << false;
    QTest::newRow("German file, en_US, file form") << us << "dd.MM.yyyy"
                                                   << "1.2.2028" << QDate(2028, 2, 1) << File << false;
    // Dashes match neither separator. The register reads 1 February and en_US order reads 2
    // January; the register wins and the result is ambiguous. With day 13 only the register's
    // reading is valid, so it is not ambiguous.
    QTest::newRow("German file, en_US, dashes") << us << "dd.MM.yyyy"
                                                << "1-2-2028" << QDate(2028, 2, 1) << File << true;
    QTest::newRow("German file, en_US, dashes, one reading") << us << "dd.MM.yyyy"
                                                             << "13-2-2028" << QDate(2028, 2, 13) << File << false;
    // Under en_US an ISO date is its own reading, Iso; under C, ISO is the locale's own form, so
    // the reading is Locale.
    QTest::newRow("German file, en_US, ISO") << us << "dd.MM.yyyy"
                                             << "2028-01-02" << QDate(2028, 1, 2) << Iso << false;
    QTest::newRow("German file, de_DE") << de << "dd.MM.yyyy"
                                        << "1.2.28" << QDate(2028, 2, 1) << File << false;
    // The register and de_DE both read day first, so the slashes give 1 February from the
    // register, with no other date possible.
    QTest::newRow("German file, de_DE, slashes") << de << "dd.MM.yyyy"
                                                 << "1/2/2028" << QDate(2028, 2, 1) << File << false;
    QTest::newRow("German file, C, ISO") << c << "dd.MM.yyyy"
                                         << "2028-01-02" << QDate(2028, 1, 2) << Locale << false;
    QTest::newRow("German file, C, file form") << c << "dd.MM.yyyy"
                                               << "1.2.2028" << QDate(2028, 2, 1) << File << false;
    // US-dated register.
    QTest::newRow("US file, de_DE, German form") << de << "MM/dd/yyyy"
                                                 << "1.2.2028" << QDate(2028, 2, 1) << Locale << false;
    QTest::newRow("US file, de_DE, file form") << de << "MM/dd/yyyy"
                                               << "1/2/2028" << QDate(2028, 1, 2) << File << false;
    // Blanks settle nothing: the register reads 2 January and German order reads 1 February, so
    // the register wins, ambiguous. "31 12 2027" reads only day first, so Locale wins.
    QTest::newRow("US file, de_DE, blanks") << de << "MM/dd/yyyy"
                                            << "1 2 2028" << QDate(2028, 1, 2) << File << true;
    QTest::newRow("US file, de_DE, German-only date") << de << "MM/dd/yyyy"
                                                      << "31 12 2027" << QDate(2027, 12, 31) << Locale << false;
    QTest::newRow("US file, en_US") << us << "MM/dd/yyyy"
                                    << "12/31/2027" << QDate(2027, 12, 31) << File << false;
    QTest::newRow("US file, C, ISO") << c << "MM/dd/yyyy"
                                     << "2028-02-01" << QDate(2028, 2, 1) << Locale << false;
    // ISO-dated register.
    QTest::newRow("ISO file, de_DE, German form") << de << "yyyy-MM-dd"
                                                  << "1.2.2028" << QDate(2028, 2, 1) << Locale << false;
    QTest::newRow("ISO file, en_US, US form") << us << "yyyy-MM-dd"
                                              << "1/2/2028" << QDate(2028, 1, 2) << Locale << false;
    QTest::newRow("ISO file, en_US, file form") << us << "yyyy-MM-dd"
                                                << "2028-1-2" << QDate(2028, 1, 2) << File << false;
    QTest::newRow("ISO file, C") << c << "yyyy-MM-dd"
                                 << "2028-01-02" << QDate(2028, 1, 2) << File << false;
    // A British register under en_US: both write slashes, so only the values can settle it.
    QTest::newRow("British file, en_US, both read") << us << "dd/MM/yyyy"
                                                    << "1/2/2028" << QDate(2028, 2, 1) << File << true;
    QTest::newRow("British file, en_US, one reads") << us << "dd/MM/yyyy"
                                                    << "12/31/2027" << QDate(2027, 12, 31) << Locale << false;
    QTest::newRow("British file, en_US, same date") << us << "dd/MM/yyyy"
                                                    << "3/3/2028" << QDate(2028, 3, 3) << File << false;
    // No date in any reading.
    QTest::newRow("no date") << us << "dd.MM.yyyy"
                             << "31.31.2028" << QDate() << File << false;
    QTest::newRow("empty") << de << "dd.MM.yyyy"
                           << "" << QDate() << File << false;
}

// The reading is compared only for valid dates. An ambiguous result must also carry a valid
// otherDate that differs from the date chosen.
void TestLocaleFormat::readsTypedDatesAsMeant() {
    QFETCH(QLocale, locale);
    QFETCH(QString, file);
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    QFETCH(int, reading);
    QFETCH(bool, ambiguous);
    const TypedDate read = readTypedDate(typed, kToday, DateFormat::ofPattern(file), locale);
    QCOMPARE(read.date, date);
    if (date.isValid())
        QCOMPARE(int(read.reading), reading);
    QCOMPARE(read.ambiguous, ambiguous);
    if (ambiguous)
        QVERIFY(read.otherDate.isValid() && read.otherDate != read.date);
}

QTEST_GUILESS_MAIN(TestLocaleFormat)
#include "tst_localeformat.moc"
