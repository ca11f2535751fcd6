#include "core/files/LineStore.h"
#include "core/lists/ListTotals.h"
#include "core/records/LicenceLine.h"
#include "support/RecordBuilder.h"

#include <QTest>

using namespace quilo;

using quilo::test::RecordBuilder;

namespace {
// A licence line with the given price and users fields; a null users text leaves the line
// short of the users field.
QString Line(const QString& price, const QString& users) {
    RecordBuilder record;
    record.software(QStringLiteral("App")).price(price).users(users);
    if (users.isNull())
        record.cutAfter(FieldUsers);
    return record.line();
}
} // namespace

class TestListTotals : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sums_data();
    void sums();
    void findsTheRegistersDecimalMark_data();
    void findsTheRegistersDecimalMark();
};

void TestListTotals::sums_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<int>>("listed");
    QTest::addColumn<double>("price");
    QTest::addColumn<qint64>("users");
    QTest::addColumn<QList<int>>("unreadPrices");
    QTest::addColumn<QList<int>>("unreadUsers");

    const QStringList mixed = {
        Line("1.234,50 EUR", "10"), // 0: grouped, currency dropped
        Line("kostenlos", "5"),     // 1: no number in it
        Line("  ", ""),             // 2: empty fields count as 0, unreported
        Line("12,5", "viele"),      // 3: users not a number
        Line("1,2,3", "-2"),        // 4: two decimal separators; negative users
        Line("0,25", QString()),    // 5: no users field at all
    };
    QTest::newRow("all rows") << mixed << QList<int>{0, 1, 2, 3, 4, 5} << 1247.25 << qint64(15) << QList<int>{1, 4}
                              << QList<int>{3, 4};
    QTest::newRow("listed rows only, in the order shown")
        << mixed << QList<int>{4, 0, 1} << 1234.5 << qint64(15) << QList<int>{4, 1} << QList<int>{4};
    QTest::newRow("English separators do not read with a comma mark")
        << QStringList{Line("1,234.50", "1"), Line("7.50", "2")} << QList<int>{0, 1} << 0.0 << qint64(3)
        << QList<int>{0, 1} << QList<int>{};
    QTest::newRow("negative prices count as negative")
        << QStringList{Line("100", "1"), Line("-30", "1"), Line(QString::fromUtf8("EUR \u221210,50"), "1"),
                       Line("99,-", "1")}
        << QList<int>{0, 1, 2, 3} << 158.5 << qint64(4) << QList<int>{} << QList<int>{};
    QTest::newRow("users beyond 32 bits")
        << QStringList{Line("", "2147483648"), Line("", "2147483647"), Line("", "1")} << QList<int>{0, 1, 2} << 0.0
        << qint64(2147483648) << QList<int>{} << QList<int>{0};
    QTest::newRow("quoted field before the price")
        << QStringList{QStringLiteral("\"V;x\";S;e;01.01.2020;01.01.2025;App;DE;w;1;C;0;0;7,50;3;O;K"),
                       Line("2,50", "1")}
        << QList<int>{0, 1} << 10.0 << qint64(4) << QList<int>{} << QList<int>{};
    QTest::newRow("nothing listed") << mixed << QList<int>{} << 0.0 << qint64(0) << QList<int>{} << QList<int>{};
}

void TestListTotals::sums() {
    QFETCH(QStringList, lines);
    QFETCH(QList<int>, listed);
    // The lines as texts, and as a file's bytes (whose fields are read without decoding the line).
    LineStore file;
    file.loadFromBytes(lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    QCOMPARE(file.count(), int(lines.size()));
    for (const LineList& from : {LineList(lines), file.lines()}) {
        const ListTotals totals = sumListedRecords(from, listed, DecimalMark::Comma);
        QTEST(totals.price, "price");
        QTEST(totals.users, "users");
        QTEST(totals.unreadPrices, "unreadPrices");
        QTEST(totals.unreadUsers, "unreadUsers");
    }
}

// A register's prices are read with the decimal mark its prices are written with, whatever the
// locale; only prices that read either way leave it to the locale.
void TestListTotals::findsTheRegistersDecimalMark_data() {
    QTest::addColumn<QStringList>("prices");
    QTest::addColumn<double>("germanTotal");  // the sum under de_DE
    QTest::addColumn<double>("englishTotal"); // the sum under en_US
    QTest::addColumn<int>("unread");
    const QStringList german{"1.234,50", "10.000", "99,95", "5"};
    QTest::newRow("German prices") << german << 11339.45 << 11339.45 << 0;
    const QStringList english{"1,234.50", "10,000", "99.95", "5"};
    QTest::newRow("English prices") << english << 11339.45 << 11339.45 << 0;
    QTest::newRow("mostly German, one English") << QStringList{"1.234,50", "2,5", "7.50 EUR"} << 1237.0 << 1237.0 << 1;
    QTest::newRow("nothing settles it: the locale decides") << QStringList{"10.000", "5"} << 10005.0 << 15.0 << 0;
}

void TestListTotals::findsTheRegistersDecimalMark() {
    QFETCH(QStringList, prices);
    QStringList lines;
    QList<int> all;
    for (const QString& price : prices) {
        all.append(int(lines.size()));
        lines.append(Line(price, "1"));
    }
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const ListTotals underGerman = sumListedRecords(lines, all, priceMarkOf(lines, german));
    const ListTotals underEnglish = sumListedRecords(lines, all, priceMarkOf(lines, english));
    QTEST(underGerman.price, "germanTotal");
    QTEST(underEnglish.price, "englishTotal");
    QTEST(int(underGerman.unreadPrices.size()), "unread");
    QTEST(int(underEnglish.unreadPrices.size()), "unread");
}

QTEST_GUILESS_MAIN(TestListTotals)
#include "tst_listtotals.moc"
